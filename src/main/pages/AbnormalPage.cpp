#include "AbnormalPage.h"

#include "Clock.h"
#include "DayPunchModel.h"
#include "EmployeeChoices.h"
#include "FrmMain.h"
#include "HandTime.h"
#include "HolidayModel.h"
#include "LeaveModel.h"
#include "SafeFormat.h"
#include "abnormal/AbnormalControls.h"
#include "pages/EmployeePage.h"

#include <QStackedWidget>
#include <QTimeEdit>

using namespace AbnormalControls;

namespace {

enum PanelIndex { RecordsPanel = 0, LeavePanel = 1, HolidayPanel = 2 };

} // namespace

AbnormalPage::AbnormalPage(FrmMain& main, QWidget* panel) : QObject(panel), m_main(main), m_panel(panel)
{
    m_dayModel = new DayPunchModel(this);
    m_leaveModel = new LeaveModel(this);
    m_holidayModel = new HolidayModel(this);

    buildSelectors();
    m_panels = new QStackedWidget(m_panel);
    m_panels->setObjectName(QStringLiteral("AbnormalPanels"));
    m_panels->setGeometry(0, 40, 904, 448);
    const char* names[] = {"Panel10", "Panel11", "Panel12"};
    for (const char* name : names) {
        auto* p = new QWidget(m_panels);
        p->setObjectName(QLatin1String(name));
        m_panels->addWidget(p);
    }
    buildRecordsPanel(m_panels->widget(RecordsPanel));
    buildLeavePanel(m_panels->widget(LeavePanel));
    buildHolidayPanel(m_panels->widget(HolidayPanel));
}

void AbnormalPage::buildSelectors()
{
    label(m_panel, "L_DeptTitle", "Department", QRect(10, 10, 84, 22));
    m_dept = combo(m_panel, "M_Dept", {}, QRect(96, 8, 170, 24));
    // Filled with the department tree's names, never with language items.
    m_dept->setProperty("chronexDataItems", true);
    label(m_panel, "L_UserTitle", "Employee", QRect(284, 10, 70, 22));
    m_user = combo(m_panel, "M_User", {}, QRect(356, 8, 220, 24));
    m_user->setProperty("chronexDataItems", true);
    label(m_panel, "L_ATypeTitle", "Type", QRect(594, 10, 40, 22));
    m_aType = combo(m_panel, "M_AType", {QStringLiteral("Retroactive Record"), QStringLiteral("Employee Leave"),
                                         QStringLiteral("Holiday Setting")},
                    QRect(636, 8, 170, 24));

    // Only a user's choice runs a handler; the lists are filled without one.
    connect(m_dept, &QComboBox::activated, this, [this] { M_DeptChange(); });
    connect(m_user, &QComboBox::activated, this, [this] { M_UserClick(); });
    connect(m_aType, &QComboBox::activated, this, [this] { M_ATypeChange(); });
}

void AbnormalPage::pageSelected()
{
    if (EmployeePage* employees = m_main.employeePage())
        employees->ResetEmployeeQuery();
    // Employees may have been added, moved or deleted on the employee page since the department
    // was chosen: an entry for all must not reach a deleted employee. The choice stays.
    const int chosen = m_user->currentIndex() > 0 ? EmployeeChoices::entryUserId(m_user->currentText()) : 0;
    fillEmployeeEntries(deptIdOfChoice());
    int keep = 0;
    for (int i = 1; chosen != 0 && i < m_user->count(); ++i)
        if (EmployeeChoices::entryUserId(m_user->itemText(i)) == chosen)
            keep = i;
    {
        const QSignalBlocker block(m_user);
        m_user->setCurrentIndex(keep);
    }
    reopenByPanel();
}

void AbnormalPage::FormShowDefaults()
{
    const QDate today = m_main.services().clock ? m_main.services().clock->today() : QDate::currentDate();
    for (QDateEdit* d : {m_date, m_leaveBDate, m_leaveTDate, m_holidayDate})
        d->setDisplayFormat(m_main.formats().dateFmt.isEmpty() ? QStringLiteral("yyyy-MM-dd") : m_main.formats().dateFmt);

    m_aType->setCurrentIndex(RecordsPanel);
    m_panels->setCurrentIndex(RecordsPanel);
    m_dept->setEnabled(true);
    m_user->setEnabled(true);
    m_date->setDate(today);
    if (const QTime onDuty = HandTime::parse(ruleOnDutyTime()); onDuty.isValid())
        m_time->setTime(onDuty);
    m_type->setCurrentIndex(0);
    m_leaveBDate->setDate(today);
    m_leaveTDate->setDate(today);
    m_leaveType->setCurrentIndex(0);
    m_holidayDate->setDate(today);
    OpenHolidays();
}

void AbnormalPage::reopenByPanel()
{
    switch (m_aType->currentIndex()) {
    case RecordsPanel:
        OpenDayRecords();
        break;
    case LeavePanel:
        OpenLeaveRecords();
        break;
    default:
        break;
    }
}

int AbnormalPage::deptIdOfChoice() const
{
    // A name that no department has gives 0.
    return m_dept->currentIndex() > 0 ? EmployeeChoices::deptIdByName(m_main.db(), m_dept->currentText()) : -1;
}

void AbnormalPage::fillEmployeeEntries(int deptId)
{
    const QSignalBlocker block(m_user);
    m_user->clear();
    m_user->addItem(m_main.SysParams.AllText.isEmpty() ? QStringLiteral("All") : m_main.SysParams.AllText);
    QList<EmployeeChoices::Employee> employees;
    if (deptId == -1)
        employees = EmployeeChoices::allEmployees(m_main.db());
    else if (deptId != 0) // a name that no department has lists nobody
        employees = EmployeeChoices::employeesOfDept(m_main.db(), deptId);
    for (const EmployeeChoices::Employee& e : employees)
        m_user->addItem(EmployeeChoices::entryText(e.userId, e.name));
    m_user->setCurrentIndex(0);
}

void AbnormalPage::M_DeptChange()
{
    const int deptId = deptIdOfChoice();
    m_main.FCurrentDeptId = deptId;
    fillEmployeeEntries(deptId);
    reopenByPanel();
}

void AbnormalPage::M_UserClick()
{
    reopenByPanel();
}

void AbnormalPage::M_ATypeChange()
{
    const int position = m_aType->currentIndex();
    if (position < RecordsPanel || position > HolidayPanel)
        return;
    const bool selectors = position != HolidayPanel;
    m_dept->setEnabled(selectors);
    m_user->setEnabled(selectors);
    if (!selectors) {
        const QSignalBlocker block(m_user);
        m_user->setCurrentIndex(0);
    }
    m_panels->setCurrentIndex(position);
    reopenByPanel();
}

EmployeeFilter AbnormalPage::currentFilter() const
{
    return EmployeeFilter::fromSelectors(m_user->currentIndex(), m_user->currentText(), m_dept->currentIndex(),
                                         m_dept->currentText());
}

QList<int> AbnormalPage::listedEmployees() const
{
    QList<int> ids;
    for (int i = 1; i < m_user->count(); ++i)
        ids << EmployeeChoices::entryUserId(m_user->itemText(i));
    return ids;
}

bool AbnormalPage::confirmAllEmployees()
{
    const QString pattern = resourceText("AbnormalInfo", "You have selected all the employees in \"%s\",\r\nAre you sure to continue?");
    return m_main.question(SafeFormat(pattern, {m_dept->currentText()}));
}

QString AbnormalPage::resourceText(const char* key, const char* defaultText) const
{
    return m_main.text(QStringLiteral("Resource"), QLatin1String(key), QString::fromUtf8(defaultText));
}

void AbnormalPage::refreshTexts()
{
    RecordTexts texts;
    texts.language = m_main.language();
    texts.company = m_main.SysParams.Company;
    if (!m_main.formats().dateFmt.isEmpty()) {
        texts.dateFormat = m_main.formats().dateFmt;
        texts.dateTimeFormat = m_main.formats().dateTimeFmt;
    }
    m_dayModel->setTexts(texts);
    m_leaveModel->setTexts(texts);
    m_holidayModel->setTexts(texts);
}
