#include "ReportPage.h"

#include "Clock.h"
#include "DepartmentListModel.h"
#include "EmployeeChoices.h"
#include "EmployeeFilter.h"
#include "EmployeeListModel.h"
#include "Navigation.h"
#include "PageContext.h"
#include "ReportPunchModel.h"
#include "report/FitTextButton.h"
#include "report/ReportCleanUp.h"
#include "report/ReportImport.h"
#include "report/ReportOutput.h"
#include "report/ReportResults.h"
#include "report/ReportRun.h"
#include "widgets/Controls.h"
#include "widgets/DeptSelector.h"
#include "widgets/RecordGrid.h"

#include <QComboBox>
#include <QDateEdit>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QWidget>

namespace {

QPushButton* button(QWidget* panel, const char* name, const QString& text, const QRect& geometry)
{
    auto* b = new FitTextButton(text, panel);
    b->setObjectName(QLatin1String(name));
    b->setGeometry(geometry);
    return b;
}

QComboBox* dataCombo(QWidget* panel, const char* name, const QRect& geometry)
{
    auto* c = new QComboBox(panel);
    c->setObjectName(QLatin1String(name));
    // Filled with data, never with language items.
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
    d->setDisplayFormat(QStringLiteral("yyyy/MM/dd"));
    return d;
}

} // namespace

using Controls::label;

ReportPage::ReportPage(PageContext& context, QWidget* panel) : QObject(panel), m_ctx(context), m_panel(panel)
{
    buildControls();
    // The departments read again: the selector shows the company and lists everybody.
    connect(&context.departments(), &QAbstractItemModel::modelReset, this, &ReportPage::M_DeptRptChange);
    connect(&context, &PageContext::databaseReopened, this, &ReportPage::OpenReportRecords);
}

ReportPage::~ReportPage() = default;

void ReportPage::buildControls()
{
    label(m_panel, "Lbl_DeptRpt", QStringLiteral("Dept."), QRect(10, 10, 58, 24));
    m_deptRpt = dataCombo(m_panel, "M_DeptRpt", QRect(70, 10, 180, 24));
    BindDeptSelector(m_deptRpt, &m_ctx.departments());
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
    m_cleanUp = new ReportCleanUp(m_ctx, m_panel);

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

    m_results = std::make_unique<ReportResults>(m_panel);
    m_run = std::make_unique<ReportRun>(
        m_ctx, *m_results,
        ReportRun::Page{m_bDate, m_tDate, m_deptRpt, m_userRpt, m_gauge, m_info, m_stat, {m_day, m_all, m_out, m_out2}});
    m_output = std::make_unique<ReportOutput>(m_ctx, *m_results, ReportOutput::Page{m_panel, m_bDate, m_tDate, m_gauge});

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
    m_import = new ReportImport(m_ctx, m_panel);
    connect(m_in, &QPushButton::clicked, this, [this] { M_InClick(); });
}

void ReportPage::pageSelected()
{
    m_ctx.employees().close();
    OpenReportRecords();
}

void ReportPage::showDefaults()
{
    const QDate today = m_ctx.clock().today();
    for (QDateEdit* d : {m_bDate, m_tDate})
        d->setDisplayFormat(m_ctx.dateFmt());
    // The span rule has nothing to do while both dates are one day.
    const QSignalBlocker blockB(m_bDate);
    const QSignalBlocker blockT(m_tDate);
    m_bDate->setDate(today);
    m_tDate->setDate(today);
    m_cleanUp->showDefaults(today);
}

void ReportPage::M_DeptRptChange()
{
    const QString deptText = m_deptRpt->currentText();
    m_userRpt->clear();
    const QString all = m_ctx.SysParams.AllText;
    m_userRpt->addItem(all.isEmpty() ? QStringLiteral("All") : all);
    m_stat->setEnabled(!deptText.isEmpty());

    QSqlDatabase db = m_ctx.db();
    QList<EmployeeChoices::Employee> employees;
    if (m_deptRpt->currentIndex() > 0) {
        m_ctx.FCurrentDeptId = EmployeeChoices::deptIdByName(db, deptText);
        // No department of that name: only All is listed.
        if (m_ctx.FCurrentDeptId != 0)
            employees = EmployeeChoices::employeesOfDept(db, m_ctx.FCurrentDeptId);
    } else {
        m_ctx.FCurrentDeptId = -1;
        employees = EmployeeChoices::allEmployees(db);
    }
    for (const EmployeeChoices::Employee& e : employees)
        m_userRpt->addItem(EmployeeChoices::entryText(e.userId, e.name));
    m_userRpt->setCurrentIndex(0);
    OpenReportRecords();
}

void ReportPage::M_UserRptChange()
{
    OpenReportRecords();
}

void ReportPage::M_BDateChange()
{
    if (m_rb1->isChecked())
        m_tDate->setDate(m_bDate->date().addDays(6));
    else if (m_rb2->isChecked())
        m_tDate->setDate(m_bDate->date().addDays(13));
    OpenReportRecords();
}

void ReportPage::M_TDateChange()
{
    if (m_rb1->isChecked())
        m_bDate->setDate(m_tDate->date().addDays(-6));
    else if (m_rb2->isChecked())
        m_bDate->setDate(m_tDate->date().addDays(-13));
    OpenReportRecords();
}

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
    if (!m_ctx.navigation().isShown(Navigation::Report) || m_bDate->date() > m_tDate->date())
        return;
    m_punches->setTexts(m_ctx.recordTexts());
    const EmployeeFilter filter = EmployeeFilter::fromSelectors(m_userRpt->currentIndex(), m_userRpt->currentText(),
                                                                m_deptRpt->currentIndex(), m_deptRpt->currentText());
    m_punches->open(m_ctx.db(), m_bDate->date(), m_tDate->date(), filter);
}

std::shared_ptr<const RunResults> ReportPage::results() const
{
    return m_results->results();
}

void ReportPage::setResults(std::shared_ptr<const RunResults> results)
{
    m_results->setResults(std::move(results));
}

void ReportPage::M_StatClick()
{
    m_run->M_StatClick();
}

void ReportPage::M_DayClick()
{
    m_output->M_DayClick();
}

void ReportPage::M_AllClick()
{
    m_output->M_AllClick();
}

void ReportPage::M_OutClick()
{
    m_output->M_OutClick();
}

void ReportPage::M_Out2Click()
{
    m_output->M_Out2Click();
}

void ReportPage::M_InClick()
{
    m_import->M_InClick();
}

void ReportPage::M_ClearClick()
{
    m_cleanUp->M_ClearClick();
}
