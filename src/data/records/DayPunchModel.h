#pragma once

#include "PunchTableModel.h"

// One day's clock records of the chosen employees (the punch-records grid). Punches entered by
// hand are added to the list as soon as the database takes them; the list is otherwise rebuilt
// only by open().
class DayPunchModel : public PunchTableModel
{
    Q_OBJECT
public:
    explicit DayPunchModel(QObject* parent = nullptr) : PunchTableModel(parent) {}

    // The punches from 00:00:00 to 23:59:59 of the day, ordered by employee and time. False
    // (and an empty list) when the query fails.
    bool open(const QSqlDatabase& db, const QDate& day, const EmployeeFilter& filter)
    {
        return openPeriod(db, day, day, filter);
    }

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
};
