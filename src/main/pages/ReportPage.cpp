#include "ReportPage.h"

#include "Clock.h"
#include "DataModule.h"
#include "EmployeeChoices.h"
#include "EmployeeFilter.h"
#include "ObsoleteData.h"
#include "FrmMain.h"
#include "widgets/MemTableModel.h"
#include "widgets/RecordGrid.h"
#include "pages/EmployeePage.h"
#include "report/FitTextButton.h"
#include "report/ReportPunchModel.h"

#include <QComboBox>
#include <QDateEdit>
#include <QHeaderView>
#include <QLabel>
#include <QPrinter>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QWidget>

namespace {

// Like the helpers below, gives the widget an object name, by which it can be found from outside,
// and a fixed place. The panel owns the widget.
QLabel* label(QWidget* panel, const char* name, const QString& text, const QRect& geometry)
{
    auto* l = new QLabel(text, panel);
    l->setObjectName(QLatin1String(name));
    l->setGeometry(geometry);
    return l;
}

QPushButton* button(QWidget* panel, const char* name, const QString& text, const QRect& geometry)
{
    auto* b = new FitTextButton(text, panel);
    b->setObjectName(QLatin1String(name));
    b->setGeometry(geometry);
    return b;
}

// For the two selectors, whose entries are filled in at run time and are not fixed captions.
QComboBox* dataCombo(QWidget* panel, const char* name, const QRect& geometry)
{
    auto* c = new QComboBox(panel);
    c->setObjectName(QLatin1String(name));
    c->setProperty("chronexDataItems", true);
    c->setGeometry(geometry);
    c->setMaxVisibleItems(21);
    return c;
}

QDateEdit* dateEdit(QWidget* panel, const char* name, const QRect& geometry)
{
    auto* d = new QDateEdit(panel);
    d->setObjectName(QLatin1String(name));
    d->setGeometry(geometry);
    d->setCalendarPopup(true);
    // A starting format only: FormShowDefaults replaces it with the one from dateFmt().
    d->setDisplayFormat(QStringLiteral("yyyy/MM/dd"));
    return d;
}

} // namespace

ReportPage::ReportPage(FrmMain& main, QWidget* panel) : QObject(panel), m_main(main), m_panel(panel)
{
    buildControls();
}

// Defined here and not in the header because m_printer is a unique_ptr to QPrinter, which the
// header only declares; deleting it needs the complete type.
ReportPage::~ReportPage() = default;

void ReportPage::buildControls()
{
    label(m_panel, "Lbl_DeptRpt", QStringLiteral("Dept."), QRect(10, 10, 58, 24));
    m_deptRpt = dataCombo(m_panel, "M_DeptRpt", QRect(70, 10, 180, 24));
    label(m_panel, "Lbl_UserRpt", QStringLiteral("Employee"), QRect(265, 10, 68, 24));
    m_userRpt = dataCombo(m_panel, "M_UserRpt", QRect(335, 10, 230, 24));

    label(m_panel, "Lbl_BDate", QStringLiteral("From"), QRect(10, 42, 58, 24));
    m_bDate = dateEdit(m_panel, "M_BDate", QRect(70, 42, 120, 24));
    label(m_panel, "Lbl_TDate", QStringLiteral("To"), QRect(200, 42, 30, 24));
    m_tDate = dateEdit(m_panel, "M_TDate", QRect(232, 42, 120, 24));
    m_rb1 = new QRadioButton(QStringLiteral("One Week"), m_panel);
    m_rb1->setObjectName(QStringLiteral("RB1"));
    m_rb1->setGeometry(370, 42, 95, 24);
    m_rb2 = new QRadioButton(QStringLiteral("Two Week"), m_panel);
    m_rb2->setObjectName(QStringLiteral("RB2"));
    m_rb2->setGeometry(470, 42, 95, 24);
    m_rb3 = new QRadioButton(QStringLiteral("Day"), m_panel);
    m_rb3->setObjectName(QStringLiteral("RB3"));
    m_rb3->setGeometry(570, 42, 80, 24);
    m_rb3->setChecked(true);

    // The buttons' column; the space below them is the clean-up group's.
    m_stat = button(m_panel, "M_Stat", QStringLiteral("Stat."), QRect(760, 10, 134, 28));
    m_day = button(m_panel, "M_Day", QStringLiteral("Daily Report"), QRect(760, 44, 134, 28));
    m_all = button(m_panel, "M_All", QStringLiteral("General Report"), QRect(760, 78, 134, 28));
    m_out = button(m_panel, "M_Out", QStringLiteral("Export to .XLSX File"), QRect(760, 112, 134, 28));
    m_out2 = button(m_panel, "M_Out2", QStringLiteral("Export to .CSV File"), QRect(760, 146, 134, 28));
    m_in = button(m_panel, "M_In", QStringLiteral("Import Record from .XLS File"), QRect(760, 180, 134, 28));
    for (QPushButton* b : {m_day, m_all, m_out, m_out2})
        b->setEnabled(false);
    m_in->setVisible(false);
    buildCleanUpGroup();

    m_punches = new ReportPunchModel(this);
    m_grid = new RecordGrid(m_panel);
    m_grid->setObjectName(QStringLiteral("DB_Record2"));
    m_grid->setGeometry(10, 76, 740, 360);
    m_grid->setModel(m_punches);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->horizontalHeader()->setStretchLastSection(true);
    const int widths[] = {80, 160, 160, 180};
    for (int c = 0; c < 4; ++c)
        m_grid->setColumnWidth(c, widths[c]);

    m_gauge = new QProgressBar(m_panel);
    m_gauge->setObjectName(QStringLiteral("Gauge2"));
    m_gauge->setGeometry(10, 444, 400, 20);
    m_gauge->setFormat(QStringLiteral("%p%"));
    m_gauge->setValue(0);
    m_info = new QLabel(m_panel);
    m_info->setObjectName(QStringLiteral("L_Info"));
    m_info->setGeometry(420, 444, 330, 20);

    // The result grids: never shown, they carry the exported columns and their titles.
    for (int t = 1; t <= ResultTables::kTableCount; ++t) {
        QStringList titles;
        for (const ResultTables::Column& c : ResultTables::columns(t))
            titles << c.title;
        auto* model = new MemTableModel(
            titles, [this, t] { return m_results ? ResultTables::rowCount(t, m_results->tables) : 0; },
            [this, t](int row, int column) {
                return m_results ? ResultTables::value(t, m_results->tables, row, column) : QVariant();
            },
            this);
        auto* grid = new QTableView(m_panel);
        grid->setObjectName(QStringLiteral("DBGrid%1").arg(t));
        grid->setModel(model);
        grid->setVisible(false);
        m_resultModels[size_t(t - 1)] = model;
        m_resultGrids[size_t(t - 1)] = grid;
    }

    // Only a user's choice runs the selector handlers; filling the lists runs none.
    connect(m_deptRpt, &QComboBox::activated, this, [this] { M_DeptRptChange(); });
    connect(m_userRpt, &QComboBox::activated, this, [this] { M_UserRptChange(); });
    connect(m_bDate, &QDateEdit::dateChanged, this, [this] { M_BDateChange(); });
    connect(m_tDate, &QDateEdit::dateChanged, this, [this] { M_TDateChange(); });
    connect(m_rb1, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            RB1Click();
    });
    connect(m_rb2, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            RB2Click();
    });
    connect(m_stat, &QPushButton::clicked, this, [this] { M_StatClick(); });
    connect(m_day, &QPushButton::clicked, this, [this] { M_DayClick(); });
    connect(m_all, &QPushButton::clicked, this, [this] { M_AllClick(); });
    connect(m_out, &QPushButton::clicked, this, [this] { M_OutClick(); });
    connect(m_out2, &QPushButton::clicked, this, [this] { M_Out2Click(); });
    connect(m_in, &QPushButton::clicked, this, [this] { M_InClick(); });
}

QString ReportPage::text(const QString& section, const QString& key, const QString& defaultText) const
{
    return m_main.text(section, key, defaultText);
}

// The fallback covers an empty setting, so callers can rely on a usable format.
QString ReportPage::dateFmt() const
{
    const QString f = m_main.formats().dateFmt;
    return f.isEmpty() ? QStringLiteral("yyyy-MM-dd") : f;
}

void ReportPage::pageSelected()
{
    if (EmployeePage* employees = m_main.employeePage())
        employees->ResetEmployeeQuery();
    OpenReportRecords();
}

void ReportPage::FormShowDefaults()
{
    const QDate today = m_main.services().clock ? m_main.services().clock->today() : QDate::currentDate();
    for (QDateEdit* d : {m_bDate, m_tDate})
        d->setDisplayFormat(dateFmt());
    // The span rule has nothing to do while both dates are one day.
    const QSignalBlocker blockB(m_bDate);
    const QSignalBlocker blockT(m_tDate);
    m_bDate->setDate(today);
    m_tDate->setDate(today);
    m_cDate->setDate(ObsoleteData::defaultDate(today));
}

// Refills the employee list for the chosen department and stores that department in the window's
// FCurrentDeptId: -1 for entry 0, the company, or 0 when the name is not found. With nothing
// selected the index is -1, which also takes the company branch, but the empty text disables the
// run button.
void ReportPage::M_DeptRptChange()
{
    const QString deptText = m_deptRpt->currentText();
    m_userRpt->clear();
    const QString all = m_main.SysParams.AllText;
    m_userRpt->addItem(all.isEmpty() ? QStringLiteral("All") : all);
    m_stat->setEnabled(!deptText.isEmpty());

    QSqlDatabase db = m_main.dm().db();
    QList<EmployeeChoices::Employee> employees;
    if (m_deptRpt->currentIndex() > 0) {
        m_main.FCurrentDeptId = EmployeeChoices::deptIdByName(db, deptText);
        // No department of that name: only All is listed.
        if (m_main.FCurrentDeptId != 0)
            employees = EmployeeChoices::employeesOfDept(db, m_main.FCurrentDeptId);
    } else {
        m_main.FCurrentDeptId = -1;
        employees = EmployeeChoices::allEmployees(db);
    }
    for (const EmployeeChoices::Employee& e : employees)
        m_userRpt->addItem(EmployeeChoices::entryText(e.userId, e.name));
    // Back to the All entry. Neither this nor the refilling emits activated, so M_UserRptChange
    // does not run and the list is opened once, by the next line.
    m_userRpt->setCurrentIndex(0);
    OpenReportRecords();
}

void ReportPage::M_UserRptChange()
{
    OpenReportRecords();
}

// Moves the end date to keep the span, counting both ends: with One Week chosen, a start on the
// 9th gives an end on the 15th, seven days. Setting the end date runs M_TDateChange, which
// computes the same start date again; an unchanged date emits no signal, so the two handlers do
// not call each other forever.
void ReportPage::M_BDateChange()
{
    if (m_rb1->isChecked())
        m_tDate->setDate(m_bDate->date().addDays(6));
    else if (m_rb2->isChecked())
        m_tDate->setDate(m_bDate->date().addDays(13));
    OpenReportRecords();
}

// The mirror of M_BDateChange: the end date is kept and the start follows, 6 or 13 days earlier.
void ReportPage::M_TDateChange()
{
    if (m_rb1->isChecked())
        m_bDate->setDate(m_tDate->date().addDays(-6));
    else if (m_rb2->isChecked())
        m_bDate->setDate(m_tDate->date().addDays(-13));
    OpenReportRecords();
}

// Keeps the end date and moves the start; M_BDateChange then reopens the list. If the start
// already fits, no signal comes and the list stays as it is.
void ReportPage::RB1Click()
{
    m_bDate->setDate(m_tDate->date().addDays(-6));
}

void ReportPage::RB2Click()
{
    m_bDate->setDate(m_tDate->date().addDays(-13));
}

void ReportPage::OpenReportRecords()
{
    // On this early return the list keeps its former content. Equal dates pass and mean a single
    // day.
    if (!m_main.isPageShown(FrmMain::ReportPageIndex) || m_bDate->date() > m_tDate->date())
        return;
    RecordTexts texts;
    // Collected anew at each opening, so a changed language, company name or format reaches the
    // list the next time it is read.
    texts.language = m_main.language();
    texts.company = m_main.SysParams.Company;
    texts.dateFormat = dateFmt();
    texts.dateTimeFormat = m_main.formats().dateTimeFmt.isEmpty() ? dateFmt() + QStringLiteral(" HH:mm:ss")
                                                                   : m_main.formats().dateTimeFmt;
    m_punches->setTexts(texts);
    // Takes both index and text of each selector, so M_DeptRptChange has to finish refilling the
    // employee list before it comes here.
    const EmployeeFilter filter = EmployeeFilter::fromSelectors(m_userRpt->currentIndex(), m_userRpt->currentText(),
                                                                m_deptRpt->currentIndex(), m_deptRpt->currentText());
    m_punches->open(m_main.dm().db(), m_bDate->date(), m_tDate->date(), filter);
}

// The pointer is replaced before the resets, because the models fetch row counts and values
// through it. A null pointer is allowed and leaves the grids without rows.
void ReportPage::setResults(std::shared_ptr<const RunResults> results)
{
    m_results = std::move(results);
    for (MemTableModel* m : m_resultModels)
        m->reset();
}

// The table number starts at 1. A number outside the range makes at() throw, including 0, which
// wraps to a huge index.
QStringList ReportPage::gridTitles(int table) const
{
    return m_resultModels.at(size_t(table - 1))->titles();
}
