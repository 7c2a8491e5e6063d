/*
 * Runs the department, employee and type selectors and decides which of the three panels is in
 * front and which list is read again. A department choice refills the employee selector, and the
 * handlers end in reopenByPanel, which goes by the type selector. The records and leave panels
 * share one EmployeeChoice built on the same two selectors. Entry 0 of the department and employee
 * selectors stands for everybody. Handlers hang on the activated signal, which changes made by
 * code do not raise, so such code has to bring about the effects itself.
 */
#include "AbnormalPage.h"

#include "Clock.h"
#include "DepartmentListModel.h"
#include "EmployeeChoices.h"
#include "EmployeeListModel.h"
#include "PageContext.h"
#include "abnormal/EmployeeChoice.h"
#include "abnormal/HolidayPanel.h"
#include "abnormal/LeavePanel.h"
#include "abnormal/RecordsPanel.h"
#include "widgets/Controls.h"
#include "widgets/DeptSelector.h"

#include <QStackedWidget>

using namespace Controls;

namespace {

// These numbers are both the entries of the type selector and the pages of the panel stack, so a
// change of order must be made in both places.
enum PanelIndex { RecordsIndex = 0, LeaveIndex = 1, HolidayIndex = 2 };

} // namespace

AbnormalPage::AbnormalPage(PageContext& context, QWidget* panel) : QObject(panel), m_ctx(context), m_panel(panel)
{
    // The order matters: EmployeeChoice takes the selector pointers, and the panels take the
    // EmployeeChoice.
    buildSelectors();
    m_choice = std::make_unique<EmployeeChoice>(context, m_dept, m_user);
    m_panels = new QStackedWidget(m_panel);
    m_panels->setObjectName(QStringLiteral("AbnormalPanels"));
    m_panels->setGeometry(0, 40, 904, 448);
    const char* names[] = {"Panel10", "Panel11", "Panel12"};
    for (const char* name : names) {
        auto* p = new QWidget(m_panels);
        p->setObjectName(QLatin1String(name));
        m_panels->addWidget(p);
    }
    m_records = new RecordsPanel(context, *m_choice, m_panels->widget(RecordsIndex));
    m_leave = new LeavePanel(context, *m_choice, m_panels->widget(LeaveIndex));
    m_holidays = new HolidayPanel(context, m_panels->widget(HolidayIndex));
    // The day's records list shares the holiday date's handler; it stays hidden behind that panel.
    connect(m_holidays, &HolidayPanel::dateChanged, m_records, &RecordsPanel::M_DateChange);
    // The departments read again (first show, an import that made departments): the selector
    // shows the company and lists everybody.
    connect(&context.departments(), &QAbstractItemModel::modelReset, this, &AbnormalPage::M_DeptChange);
}

AbnormalPage::~AbnormalPage() = default;

DayPunchModel* AbnormalPage::dayRecords() const
{
    return m_records->model();
}

LeaveModel* AbnormalPage::leaveRecords() const
{
    return m_leave->model();
}

HolidayModel* AbnormalPage::holidays() const
{
    return m_holidays->model();
}

void AbnormalPage::OpenDayRecords()
{
    m_records->OpenDayRecords();
}

void AbnormalPage::OpenLeaveRecords()
{
    m_leave->OpenLeaveRecords();
}

void AbnormalPage::buildSelectors()
{
    label(m_panel, "L_DeptTitle", "Department", QRect(10, 10, 84, 22));
    m_dept = combo(m_panel, "M_Dept", {}, QRect(96, 8, 170, 24));
    // The department tree's names, never language items.
    BindDeptSelector(m_dept, &m_ctx.departments());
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
    m_ctx.employees().close();
    // Employees may have been added, moved or deleted on the employee page since the department
    // was chosen: an entry for all must not reach a deleted employee. The choice stays.
    const int chosen = m_user->currentIndex() > 0 ? EmployeeChoices::entryUserId(m_user->currentText()) : 0;
    // Refilling puts the selector back to entry 0, which is why the chosen user id was taken
    // before this call.
    fillEmployeeEntries(deptIdOfChoice());
    // The employee is looked up by id, not by position or text. If user 12 stood at entry 3 and
    // the employee at entry 1 was deleted, keep becomes 2; if user 12 is gone, keep stays 0 and
    // everybody is chosen.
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

void AbnormalPage::showDefaults()
{
    const QDate today = m_ctx.clock().today();
    // Setting the index from code does not run M_ATypeChange, so the front panel and the enabled
    // selectors are set by hand below.
    m_aType->setCurrentIndex(RecordsIndex);
    m_panels->setCurrentIndex(RecordsIndex);
    m_dept->setEnabled(true);
    m_user->setEnabled(true);
    m_records->showDefaults(today);
    m_leave->showDefaults(today);
    m_holidays->showDefaults(today);
}

void AbnormalPage::reopenByPanel()
{
    switch (m_aType->currentIndex()) {
    case RecordsIndex:
        OpenDayRecords();
        break;
    case LeaveIndex:
        OpenLeaveRecords();
        break;
    // The holiday panel does not depend on the selectors, so nothing is reopened for it.
    default:
        break;
    }
}

// Entry 0 gives -1 without asking the database. The results -1 and 0 must stay apart:
// fillEmployeeEntries lists every employee for the first and none for the second.
int AbnormalPage::deptIdOfChoice() const
{
    // A name that no department has gives 0.
    return m_dept->currentIndex() > 0 ? EmployeeChoices::deptIdByName(m_ctx.db(), m_dept->currentText()) : -1;
}

void AbnormalPage::fillEmployeeEntries(int deptId)
{
    // Clearing and filling a combo box moves its current index several times; blocking keeps those
    // steps from listeners.
    const QSignalBlocker block(m_user);
    m_user->clear();
    // This entry must come first, because index 0 is what the page tests for "no single employee".
    m_user->addItem(m_ctx.SysParams.AllText.isEmpty() ? QStringLiteral("All") : m_ctx.SysParams.AllText);
    QList<EmployeeChoices::Employee> employees;
    if (deptId == -1)
        employees = EmployeeChoices::allEmployees(m_ctx.db());
    else if (deptId != 0) // a name that no department has lists nobody
        employees = EmployeeChoices::employeesOfDept(m_ctx.db(), deptId);
    for (const EmployeeChoices::Employee& e : employees)
        m_user->addItem(EmployeeChoices::entryText(e.userId, e.name));
    m_user->setCurrentIndex(0);
}

void AbnormalPage::M_DeptChange()
{
    const int deptId = deptIdOfChoice();
    m_ctx.FCurrentDeptId = deptId;
    // Refilled before the reopening, so that the list is read with the new department and entry 0,
    // not with an employee of the previous department.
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
    // A selector without a choice reports -1, which is no panel.
    if (position < RecordsIndex || position > HolidayIndex)
        return;
    const bool selectors = position != HolidayIndex;
    m_dept->setEnabled(selectors);
    m_user->setEnabled(selectors);
    // Holidays apply to no single employee, so the employee goes back to entry 0. The department
    // choice stays and counts again once the user returns to records or leave.
    if (!selectors) {
        const QSignalBlocker block(m_user);
        m_user->setCurrentIndex(0);
    }
    m_panels->setCurrentIndex(position);
    reopenByPanel();
}
