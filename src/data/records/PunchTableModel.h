#pragma once

#include "EmployeeFilter.h"
#include "RecordTableModel.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QList>

// One clock record as the punch lists show it, with its employee's name and department.
struct PunchRow {
    int userId = 0;
    QDateTime checkTime;
    QString checkType;
    bool checked = false;
    QString sensorId;
    QString userName;
    QString deptName;   // looked up; empty for an employee without department
    QString storedTime; // CheckTime exactly as stored: the row's key together with Userid
};

// Common ground of the punch lists (the day's punches, the report's period): clock records of
// the chosen employees, by employee and time, read by one query. Columns: ID, Name, Dept,
// Date/Time, Status.
class PunchTableModel : public RecordTableModel
{
    Q_OBJECT
public:
    using Punch = PunchRow;

    void clear();
    const Punch& punch(int row) const { return m_rows.at(row); }
    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

protected:
    explicit PunchTableModel(QObject* parent = nullptr);

    // The list becomes the punches from 00:00:00 of firstDay to 23:59:59 of lastDay. False (and
    // an empty list) when the query fails.
    bool openPeriod(const QSqlDatabase& db, const QDate& firstDay, const QDate& lastDay, const EmployeeFilter& filter);
    // The punches stored at exactly this time, by employee (read back after an insert).
    static QHash<int, Punch> readStoredAt(const QSqlDatabase& db, const QString& storedTime);

    QList<Punch> m_rows;
};
