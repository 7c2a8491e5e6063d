#pragma once

#include <QObject>

class DayPunchModel;
class EmployeeChoice;
class PageContext;
class QComboBox;
class QDate;
class QDateEdit;
class QPushButton;
class QTimeEdit;
class QWidget;
class RecordGrid;

// The punch-records panel of the Abnormal page: one day's clock records of the chosen
// employees, punches entered by hand, and their deletion.
class RecordsPanel : public QObject
{
    Q_OBJECT
public:
    RecordsPanel(PageContext& context, EmployeeChoice& choice, QWidget* panel);

    // First show: today, the rules' first on-duty time, "On duty".
    void showDefaults(const QDate& today);
    // Reopens the day's list; nothing unless the Abnormal page is shown.
    void OpenDayRecords();

    void M_DateChange();
    void M_TypeChange();
    void M_AddClick();
    void M_DelClick();

    DayPunchModel* model() const { return m_model; }

private:
    // The day's list read with the panel's choices.
    void readDayRecords();
    // The rules' first on-duty and off-duty times as typed in the rules ("" when not set).
    QString ruleOnDutyTime() const;
    QString ruleOffDutyTime() const;

    PageContext& m_ctx;
    EmployeeChoice& m_choice;
    DayPunchModel* m_model = nullptr;
    QComboBox* m_type = nullptr;
    QDateEdit* m_date = nullptr;
    QTimeEdit* m_time = nullptr;
    QPushButton* m_add = nullptr;
    QPushButton* m_del = nullptr;
    RecordGrid* m_grid = nullptr;
};
