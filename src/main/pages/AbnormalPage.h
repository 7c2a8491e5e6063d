#pragma once

#include <QObject>

#include <memory>

class DayPunchModel;
class EmployeeChoice;
class HolidayModel;
class HolidayPanel;
class LeaveModel;
class LeavePanel;
class PageContext;
class QComboBox;
class QStackedWidget;
class QWidget;
class RecordsPanel;

// The Abnormal page of the main window, built into its panel: the department and employee
// selectors with the panel switch, and three panels at one place (punch records, leave,
// holidays), each with its grid of rows that can be selected and deleted.
class AbnormalPage : public QObject
{
    Q_OBJECT
public:
    AbnormalPage(PageContext& context, QWidget* panel);
    ~AbnormalPage() override;

    // The navigation button selected this page: the employee list is read afresh and the
    // panel's list reopened.
    void pageSelected();
    // First show: today's dates, the first choices of the lists and the holidays read.
    void showDefaults();

    // Reopen the lists; each does nothing unless this page is shown.
    void OpenDayRecords();
    void OpenLeaveRecords();
    // The day's records or the leave list, by the panel switch.
    void reopenByPanel();

    // Selector handlers (public so the window and tests can run them as a user's choice would).
    void M_DeptChange();
    void M_UserClick();
    void M_ATypeChange();

    RecordsPanel& records() const { return *m_records; }
    LeavePanel& leave() const { return *m_leave; }
    HolidayPanel& holidayPanel() const { return *m_holidays; }
    DayPunchModel* dayRecords() const;
    LeaveModel* leaveRecords() const;
    HolidayModel* holidays() const;

private:
    void buildSelectors();
    // The Deptid of the chosen department entry: -1 for the company, 0 for a name no department has.
    int deptIdOfChoice() const;
    // The employee selector's entries for that department, with entry 0 chosen.
    void fillEmployeeEntries(int deptId);

    PageContext& m_ctx;
    QWidget* m_panel;

    QComboBox* m_dept = nullptr;
    QComboBox* m_user = nullptr;
    QComboBox* m_aType = nullptr;
    QStackedWidget* m_panels = nullptr;
    std::unique_ptr<EmployeeChoice> m_choice;
    RecordsPanel* m_records = nullptr;
    LeavePanel* m_leave = nullptr;
    HolidayPanel* m_holidays = nullptr;
};
