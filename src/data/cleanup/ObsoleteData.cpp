/*
 * Clears clock records and leave entries from before a chosen day, and holds the age rule for that
 * day. Both deletions go through one helper inside one transaction, and their row counts reach the
 * result only after the commit. clear() does not test the age of the day it is given, so
 * dateAccepted() has to be asked first.
 */
#include "ObsoleteData.h"

#include "DateText.h"

#include <QSqlError>
#include <QSqlQuery>

namespace ObsoleteData {

QDate defaultDate(const QDate& today)
{
    return today.addDays(-kMinimumAgeDays);
}

bool dateAccepted(const QDate& today, const QDate& chosen)
{
    // A day 30 days back gives 30 and is refused, 31 is accepted; a future day gives a negative
    // count and fails too.
    return chosen.isValid() && chosen.daysTo(today) >= kMinimumAgeDays;
}

namespace {

// Runs one bound deletion; the number of rows it removed, or -1 with the error in *error.
int deleteBefore(const QSqlDatabase& db, const QString& sql, const QString& bound, QString* error)
{
    QSqlQuery q(db);
    if (!q.prepare(sql)) {
        *error = q.lastError().text();
        return -1;
    }
    q.addBindValue(bound);
    if (!q.exec()) {
        *error = q.lastError().text();
        return -1;
    }
    return q.numRowsAffected();
}

} // namespace

Result clear(const QSqlDatabase& db, const QDate& before, bool punches, bool leave)
{
    Result result;
    if (!punches && !leave) {
        result.ok = true;
        return result;
    }
    // Copies of a QSqlDatabase share one connection, so a transaction begun here covers the
    // helper's queries.
    QSqlDatabase conn = db;
    if (!conn.transaction()) {
        result.error = conn.lastError().text();
        return result;
    }
    // Stored times are "yyyy-MM-dd HH:mm:ss": everything before the day's first second goes.
    const QString bound = DateText::dayStart(before);
    QString error;
    int punchRows = 0;
    int leaveRows = 0;
    if (punches)
        punchRows = deleteBefore(conn, QStringLiteral("DELETE FROM Checkinout WHERE CheckTime < ?"), bound, &error);
    // A failed first deletion skips the second, so error still holds the first one's text.
    if (punchRows >= 0 && leave)
        leaveRows = deleteBefore(conn, QStringLiteral("DELETE FROM UserLeave WHERE BeginTime < ?"), bound, &error);
    if (punchRows < 0 || leaveRows < 0) {
        conn.rollback();
        result.error = error;
        return result;
    }
    if (!conn.commit()) {
        // Read before the rollback, which may replace the connection's last error.
        result.error = conn.lastError().text();
        conn.rollback();
        return result;
    }
    result.ok = true;
    result.punches = punchRows;
    result.leaves = leaveRows;
    return result;
}

} // namespace ObsoleteData
