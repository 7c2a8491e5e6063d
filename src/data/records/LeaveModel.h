#pragma once

#include "EmployeeFilter.h"
#include "RecordTableModel.h"

#include <QDate>
#include <QDateTime>
#include <QList>

// Leave entries (the leave grid). Columns: ID, Name, Starting Time, Ending Time, Leave Type,
// Reason. Entries added by hand show as soon as the database takes them.
class LeaveModel : public RecordTableModel
{
    Q_OBJECT
public:
    struct Leave {
        qint64 lsh = 0;
        int userId = 0;
        QDateTime beginTime;
        QDateTime endTime;
        int leaveClassId = 0;
        QString whys;
        QString userName;
    };

    explicit LeaveModel(QObject* parent = nullptr);

    // Entries lying wholly inside the window widened by seven days on both sides: beginning at
    // or after 00:00:00 seven days before `from`, ending at or before 23:59:59 seven days after
    // `to`; in the order they were entered.
    bool open(const QSqlDatabase& db, const QDate& from, const QDate& to, const EmployeeFilter& filter);
    void clear();

    bool insertLeave(const QSqlDatabase& db, int userId, const QDateTime& begin, const QDateTime& end, int leaveClassId,
                     const QString& why);
    // The same entry for each of these employees, in one transaction, listed in the order given.
    // Returns how many were stored, or -1 (nothing stored, list unchanged) when the database fails.
    int insertLeaves(const QSqlDatabase& db, const QList<int>& userIds, const QDateTime& begin, const QDateTime& end,
                     int leaveClassId, const QString& why);
    bool deleteRows(const QSqlDatabase& db, const QList<int>& rows);

    const Leave& leave(int row) const { return m_rows.at(row); }
    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

    static constexpr int kWindowWideningDays = 7;

private:
    QList<Leave> m_rows;
};
