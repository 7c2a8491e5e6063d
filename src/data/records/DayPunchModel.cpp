/*
 * Adds punches to the database and to the grid's rows, and deletes them from both. An insert
 * commits first, then reads the stored rows back and appends them, so a failed insert leaves the
 * grid untouched.
 */
#include "DayPunchModel.h"

#include "DateText.h"

#include <QSqlQuery>

bool DayPunchModel::insertPunch(const QSqlDatabase& db, int userId, const QDateTime& checkTime, const QString& checkType)
{
    // A punch already stored (0) and a database error (-1) both come out as false.
    return insertPunches(db, {userId}, checkTime, checkType) == 1;
}

int DayPunchModel::insertPunches(const QSqlDatabase& db, const QList<int>& userIds, const QDateTime& checkTime,
                                 const QString& checkType)
{
    if (userIds.isEmpty())
        return 0;
    // This text is both the value inserted and the key for the read-back, so the two cannot
    // differ.
    const QString stored = DateText::toDb(checkTime);
    QSqlDatabase conn = db;
    // One transaction: thousands of single inserts would each wait for the disk.
    if (!conn.transaction())
        return -1;
    QList<int> storedIds;
    bool ok;
    {
        // The inner block destroys the query before the commit or rollback that follows.
        QSqlQuery q(conn);
        // An employee who already has a punch at that time keeps it; the others go on.
        ok = q.prepare(QStringLiteral("INSERT INTO Checkinout (Userid, CheckTime, CheckType, Checked, Sensorid) "
                                      "VALUES (:user, :time, :type, 1, NULL) ON CONFLICT DO NOTHING"));
        for (int i = 0; ok && i < userIds.size(); ++i) {
            q.bindValue(QStringLiteral(":user"), userIds.at(i));
            q.bindValue(QStringLiteral(":time"), stored);
            q.bindValue(QStringLiteral(":type"), checkType);
            ok = q.exec();
            // Only new rows are noted. An ID listed twice conflicts with its own first insert and
            // so appears once.
            if (ok && q.numRowsAffected() > 0)
                storedIds << userIds.at(i);
        }
    }
    if (!ok || !conn.commit()) {
        conn.rollback();
        return -1;
    }
    if (storedIds.isEmpty())
        return 0;

    // Read the stored rows back in one go so they show with their looked-up names and departments.
    const QHash<int, Punch> readBack = readStoredAt(conn, stored);
    const int first = static_cast<int>(m_rows.size());
    // The last index is inclusive: with 10 rows and 3 new ones the range is 10 to 12. The return
    // above for an empty list keeps it from ending before it starts.
    beginInsertRows({}, first, first + static_cast<int>(storedIds.size()) - 1);
    for (int userId : storedIds) {
        // value() gives a default Punch for an ID the read-back lacks. Its empty storedTime marks
        // that case, and the row is then built from the arguments, so the grid still gains the
        // number of rows announced.
        Punch p = readBack.value(userId);
        if (p.storedTime.isEmpty()) {
            p.userId = userId;
            p.checkTime = DateText::asWallClock(checkTime);
            p.storedTime = stored;
            p.checkType = checkType;
            p.checked = true;
        }
        m_rows.push_back(p);
    }
    endInsertRows();
    return static_cast<int>(storedIds.size());
}

bool DayPunchModel::deleteRows(const QSqlDatabase& db, const QList<int>& rows)
{
    // The time key is the row's storedTime, not a text formatted anew from checkTime. Removing a
    // row moves the later ones down by one, so an index above it no longer names the same punch.
    return deleteByKey(
        db, rows, QStringLiteral("DELETE FROM Checkinout WHERE Userid = :user AND CheckTime = :time"),
        [this](QSqlQuery& q, int row) {
            q.bindValue(QStringLiteral(":user"), m_rows.at(row).userId);
            q.bindValue(QStringLiteral(":time"), m_rows.at(row).storedTime);
        },
        [this](int row) { m_rows.removeAt(row); });
}
