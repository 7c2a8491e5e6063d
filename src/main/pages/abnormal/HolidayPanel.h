#pragma once

#include <QObject>

class HolidayModel;
class PageContext;
class QDate;
class QDateEdit;
class QLineEdit;
class QPushButton;
class QWidget;
class RecordGrid;

// The holidays panel of the Abnormal page: the list of public holidays, new ones and their
// deletion.
class HolidayPanel : public QObject
{
    Q_OBJECT
public:
    HolidayPanel(PageContext& context, QWidget* panel);

    // First show: the starting date today, then the holidays read.
    void showDefaults(const QDate& today);
    void openHolidays();

    void H_AddClick();
    void H_DelClick();

    HolidayModel* model() const { return m_model; }

Q_SIGNALS:
    // The starting date changed: the day's records follow the same date handler.
    void dateChanged();

private:
    PageContext& m_ctx;
    HolidayModel* m_model = nullptr;
    QLineEdit* m_name = nullptr;
    QDateEdit* m_date = nullptr;
    QLineEdit* m_days = nullptr;
    QPushButton* m_add = nullptr;
    QPushButton* m_del = nullptr;
    RecordGrid* m_grid = nullptr;
};
