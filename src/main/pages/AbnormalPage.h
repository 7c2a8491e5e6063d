#pragma once

#include "EmployeeFilter.h"

#include <QObject>

class DayPunchModel;
class FrmMain;
class HolidayModel;
class LeaveModel;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QTimeEdit;
class QWidget;
class RecordGrid;

// The Abnormal page of the main window, built into its panel: the department and employee
// selectors with the panel switch, and three panels at one place (punch records, leave,
// holidays), each with its grid of rows that can be selected and deleted.
class AbnormalPage : public QObject
{
    Q_OBJECT
public:
    AbnormalPage(FrmMain& main, QWidget* panel);

    // The navigation button selected this page: the employee list is read afresh and the
    // panel's list reopened.
    void pageSelected();
    // First show: today's dates, the first choices of the lists and the holidays read.
    void FormShowDefaults();

    // Reopen the lists; each does nothing unless this page is shown.
    void OpenDayRecords();
    void OpenLeaveRecords();
    void OpenHolidays();
    // The day's records or the leave list, by the panel switch.
    void reopenByPanel();

    // Handlers (public so the window and tests can run them as a user's action would).
    void M_DeptChange();
    void M_UserClick();
    void M_ATypeChange();
    void M_DateChange();
    void M_TypeChange();
    void M_AddClick();
    void M_DelClick();
    void L_AddClick();
    void L_DelClick();
    void H_AddClick();
    void H_DelClick();

    DayPunchModel* dayRecords() const { return m_dayModel; }
    LeaveModel* leaveRecords() const { return m_leaveModel; }
    HolidayModel* holidays() const { return m_holidayModel; }

private:
    void buildSelectors();
    void buildRecordsPanel(QWidget* panel);
    void buildLeavePanel(QWidget* panel);
    void buildHolidayPanel(QWidget* panel);
    void refreshTexts();
    // The Deptid of the chosen department entry: -1 for the company, 0 for a name no department has.
    int deptIdOfChoice() const;
    // The employee selector's entries for that department, with entry 0 chosen.
    void fillEmployeeEntries(int deptId);
    EmployeeFilter currentFilter() const;
    // The employee IDs of every entry of the employee selector after "All".
    QList<int> listedEmployees() const;
    // Asks before an entry for every listed employee; false for Cancel.
    bool confirmAllEmployees();
    QString resourceText(const char* key, const char* defaultText) const;
    // The rules' first on-duty and off-duty times as typed in the rules ("" when not set).
    QString ruleOnDutyTime() const;
    QString ruleOffDutyTime() const;

    FrmMain& m_main;
    QWidget* m_panel;

    QComboBox* m_dept = nullptr;
    QComboBox* m_user = nullptr;
    QComboBox* m_aType = nullptr;
    QStackedWidget* m_panels = nullptr;

    QComboBox* m_type = nullptr;
    QDateEdit* m_date = nullptr;
    QTimeEdit* m_time = nullptr;
    QPushButton* m_add = nullptr;
    QPushButton* m_del = nullptr;
    RecordGrid* m_recordGrid = nullptr;
    DayPunchModel* m_dayModel = nullptr;

    QDateEdit* m_leaveBDate = nullptr;
    QLineEdit* m_leaveBTime = nullptr;
    QDateEdit* m_leaveTDate = nullptr;
    QLineEdit* m_leaveTTime = nullptr;
    QComboBox* m_leaveType = nullptr;
    QLineEdit* m_leaveWhy = nullptr;
    QPushButton* m_leaveAdd = nullptr;
    QPushButton* m_leaveDel = nullptr;
    RecordGrid* m_freeGrid = nullptr;
    LeaveModel* m_leaveModel = nullptr;

    QLineEdit* m_holidayName = nullptr;
    QDateEdit* m_holidayDate = nullptr;
    QLineEdit* m_holidayDays = nullptr;
    QPushButton* m_holidayAdd = nullptr;
    QPushButton* m_holidayDel = nullptr;
    RecordGrid* m_holidayGrid = nullptr;
    HolidayModel* m_holidayModel = nullptr;
};
