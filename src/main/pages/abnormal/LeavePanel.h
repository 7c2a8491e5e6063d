#pragma once

#include <QObject>

class EmployeeChoice;
class LeaveModel;
class PageContext;
class QComboBox;
class QDate;
class QDateEdit;
class QLineEdit;
class QPushButton;
class QWidget;
class RecordGrid;

// The leave panel of the Abnormal page: the leave entries of the chosen employees in a window
// around the chosen dates, new entries and their deletion. The leave types are the shared ones.
class LeavePanel : public QObject
{
    Q_OBJECT
public:
    LeavePanel(PageContext& context, EmployeeChoice& choice, QWidget* panel);

    // First show: both dates today, the first leave type.
    void showDefaults(const QDate& today);
    // Reopens the leave list; nothing unless the Abnormal page is shown.
    void OpenLeaveRecords();

    void L_AddClick();
    void L_DelClick();

    LeaveModel* model() const { return m_model; }

private:
    // The leave list read with the panel's choices.
    void readLeaveRecords();

    PageContext& m_ctx;
    EmployeeChoice& m_choice;
    LeaveModel* m_model = nullptr;
    QDateEdit* m_bDate = nullptr;
    QLineEdit* m_bTime = nullptr;
    QDateEdit* m_tDate = nullptr;
    QLineEdit* m_tTime = nullptr;
    QComboBox* m_type = nullptr;
    QLineEdit* m_why = nullptr;
    QPushButton* m_add = nullptr;
    QPushButton* m_del = nullptr;
    RecordGrid* m_grid = nullptr;
};
