#pragma once

#include "EmployeeFilter.h"
#include "RecordTableModel.h"

#include <QDate>
#include <QDateTime>
#include <QList>

// One day's clock records of the chosen employees (the punch-records grid). Columns: ID, Name,
// Dept, Date/Time, Status. Punches entered by hand are added to the list as soon as the
// database takes them; the list is otherwise rebuilt only by open().
class DayPunchModel : public RecordTableModel
{
    Q_OBJECT
public:
    struct Punch {
        int userId = 0;
        QDateTime checkTime;
        QString checkType;
        bool checked = false;
        QString sensorId;
        QString userName;
        QString deptName; // looked up; empty for an employee without department
        QString storedTime; // CheckTime exactly as stored: the row's key together with Userid
    };

    explicit DayPunchModel(QObject* parent = nullptr);

    // The punches from 00:00:00 to 23:59:59 of the day, ordered by employee and time. False
    // (and an empty list) when the query fails.
    bool open(const QSqlDatabase& db, const QDate& day, const EmployeeFilter& filter);
    void clear();

    // Stores a punch entered by hand ("0" on duty, "1" off duty) and lists it. False when the
    // database refuses the row; nothing changes then.
    bool insertPunch(const QSqlDatabase& db, int userId, const QDateTime& checkTime, const QString& checkType);
    // The same punch for each of these employees, in one transaction: an employee who already has
    // a punch at that time is skipped. The stored punches are listed in the order given. Returns
    // how many were stored, or -1 (nothing stored, list unchanged) when the database fails.
    int insertPunches(const QSqlDatabase& db, const QList<int>& userIds, const QDateTime& checkTime,
                      const QString& checkType);
    // Deletes exactly these rows from the database, all or none.
    bool deleteRows(const QSqlDatabase& db, const QList<int>& rows);

    const Punch& punch(int row) const { return m_rows.at(row); }
    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

private:
    QList<Punch> m_rows;
};
