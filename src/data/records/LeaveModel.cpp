/*
 * Loads leave entries with their employees' names into a grid, and adds or deletes them in the
 * database. open replaces the list with what the date window and the employee filter let through;
 * the inserts write first, then read the stored rows back through the same SELECT and append them.
 * Appended rows are not checked against the window or the filter, so the grid may show entries
 * that the next open leaves out. Lsh ties each row to its database entry and is what deletion goes
 * by.
 */
#include "LeaveModel.h"

#include "DateText.h"
#include "DisplayTexts.h"
#include "Schema.h"

#include <QHash>
#include <QSqlQuery>

#include <algorithm>

namespace {

// readLeave depends on this column order. The left join keeps entries whose employee is not in
// Userinfo, with an empty name, and the trailing space lets callers append their WHERE directly.
const QString kSelect = QStringLiteral(
    "SELECT l.Lsh, l.Userid, l.BeginTime, l.EndTime, l.LeaveClassid, l.Whys, u.Name "
    "FROM UserLeave l LEFT JOIN Userinfo u ON u.Userid = l.Userid ");

LeaveModel::Leave readLeave(const QSqlQuery& q)
{
    LeaveModel::Leave l;
    l.lsh = q.value(0).toLongLong();
    l.userId = q.value(1).toInt();
    l.beginTime = DateText::dateTimeFromDb(q.value(2));
    l.endTime = DateText::dateTimeFromDb(q.value(3));
    l.leaveClassId = q.value(4).toInt();
    l.whys = q.value(5).toString();
    l.userName = q.value(6).toString();
    return l;
}

} // namespace

LeaveModel::LeaveModel(QObject* parent)
    : RecordTableModel({QStringLiteral("ID"), QStringLiteral("Name"), QStringLiteral("Starting Time"),
                        QStringLiteral("Ending Time"), QStringLiteral("Leave Type"), QStringLiteral("Reason")},
                       parent)
{
}

bool LeaveModel::open(const QSqlDatabase& db, const QDate& from, const QDate& to, const EmployeeFilter& filter)
{
    beginResetModel();
    m_rows.clear();
    QSqlQuery q(db);
    // The filter adds its condition to the statement text here, so its bind must run on the same
    // query before exec.
    bool ok = q.prepare(kSelect + QStringLiteral("WHERE l.BeginTime >= :from AND l.EndTime <= :to")
                        + filter.sql(QStringLiteral("l.Userid")) + QStringLiteral(" ORDER BY l.Lsh"));
    if (ok) {
        // A window from the 10th to the 20th searches from the 3rd to the 27th. An entry from the
        // 2nd to the 12th is still left out, although it overlaps the window, because it begins
        // too early.
        q.bindValue(QStringLiteral(":from"), DateText::dayStart(from.addDays(-kWindowWideningDays)));
        q.bindValue(QStringLiteral(":to"), DateText::dayEnd(to.addDays(kWindowWideningDays)));
        filter.bind(q);
        ok = q.exec();
        while (ok && q.next())
            m_rows.push_back(readLeave(q));
    }
    endResetModel();
    return ok;
}

void LeaveModel::clear()
{
    beginResetModel();
    m_rows.clear();
    endResetModel();
}

bool LeaveModel::insertLeave(const QSqlDatabase& db, int userId, const QDateTime& begin, const QDateTime& end,
                             int leaveClassId, const QString& why)
{
    QSqlQuery q(db);
    q.prepare(QStringLiteral("INSERT INTO UserLeave (Userid, BeginTime, EndTime, LeaveClassid, Whys) "
                             "VALUES (:user, :begin, :end, :class, :why)"));
    q.bindValue(QStringLiteral(":user"), userId);
    q.bindValue(QStringLiteral(":begin"), DateText::toDb(begin));
    q.bindValue(QStringLiteral(":end"), DateText::toDb(end));
    q.bindValue(QStringLiteral(":class"), leaveClassId);
    q.bindValue(QStringLiteral(":why"), Schema::fit(QStringLiteral("UserLeave"), QStringLiteral("Whys"), why));
    if (!q.exec())
        return false;
    // The key has to be taken from the query that did the insert; it finds the row again for the
    // employee's name.
    const QVariant key = q.lastInsertId();

    Leave l;
    QSqlQuery back(db);
    back.prepare(kSelect + QStringLiteral("WHERE l.Lsh = :lsh"));
    back.bindValue(QStringLiteral(":lsh"), key);
    if (key.isValid() && back.exec() && back.next()) {
        l = readLeave(back);
    } else {
        // The entry is already stored, so a failed read back does not make the call fail. The row
        // is built from the arguments instead, and its name stays empty.
        l.lsh = key.toLongLong();
        l.userId = userId;
        l.beginTime = DateText::asWallClock(begin);
        l.endTime = DateText::asWallClock(end);
        l.leaveClassId = leaveClassId;
        l.whys = why;
    }
    const int row = static_cast<int>(m_rows.size());
    beginInsertRows({}, row, row);
    m_rows.push_back(l);
    endInsertRows();
    return true;
}

int LeaveModel::insertLeaves(const QSqlDatabase& db, const QList<int>& userIds, const QDateTime& begin,
                             const QDateTime& end, int leaveClassId, const QString& why)
{
    if (userIds.isEmpty())
        return 0;
    // Fitted once, since the same reason goes into every entry.
    const QString fittedWhy = Schema::fit(QStringLiteral("UserLeave"), QStringLiteral("Whys"), why);
    QSqlDatabase conn = db;
    // One transaction: thousands of single inserts would each wait for the disk.
    if (!conn.transaction())
        return -1;
    QList<qint64> keys;
    bool ok;
    {
        QSqlQuery q(conn);
        ok = q.prepare(QStringLiteral("INSERT INTO UserLeave (Userid, BeginTime, EndTime, LeaveClassid, Whys) "
                                      "VALUES (:user, :begin, :end, :class, :why)"));
        for (int i = 0; ok && i < userIds.size(); ++i) {
            q.bindValue(QStringLiteral(":user"), userIds.at(i));
            q.bindValue(QStringLiteral(":begin"), DateText::toDb(begin));
            q.bindValue(QStringLiteral(":end"), DateText::toDb(end));
            q.bindValue(QStringLiteral(":class"), leaveClassId);
            q.bindValue(QStringLiteral(":why"), fittedWhy);
            ok = q.exec();
            if (ok) {
                const QVariant key = q.lastInsertId();
                // An entry without a key could be neither read back nor deleted later, so a
                // missing key stops the loop and undoes the whole batch.
                ok = key.isValid();
                keys << key.toLongLong();
            }
        }
    }
    // From here on the entries are stored, and nothing below changes the result: a failed read
    // back only costs the names.
    if (!ok || !conn.commit()) {
        conn.rollback();
        return -1;
    }

    // Read the new entries back in one go, for their looked-up names.
    QHash<qint64, Leave> readBack;
    // keys holds one key per employee and userIds was not empty, so both iterators point at an
    // element.
    const auto [lowest, highest] = std::minmax_element(keys.cbegin(), keys.cend());
    QSqlQuery back(conn);
    back.setForwardOnly(true);
    // The range may take in entries that are not part of this batch. With keys 101, 102 and 104,
    // entry 103 is read too if it exists, but the lookup by key below never asks for it.
    if (back.prepare(kSelect + QStringLiteral("WHERE l.Lsh >= :low AND l.Lsh <= :high"))) {
        back.bindValue(QStringLiteral(":low"), *lowest);
        back.bindValue(QStringLiteral(":high"), *highest);
        if (back.exec())
            while (back.next()) {
                const Leave l = readLeave(back);
                readBack.insert(l.lsh, l);
            }
    }
    const int first = static_cast<int>(m_rows.size());
    // The last index is inclusive: 3 new entries after 10 rows take 10 to 12.
    beginInsertRows({}, first, first + static_cast<int>(keys.size()) - 1);
    for (int i = 0; i < keys.size(); ++i) {
        // Walking keys rather than the query result keeps the order of userIds, as keys.at(i)
        // belongs to userIds.at(i). A key that was not read back yields a default Leave with lsh
        // 0, which the comparison below catches.
        Leave l = readBack.value(keys.at(i));
        if (l.lsh != keys.at(i)) {
            l.lsh = keys.at(i);
            l.userId = userIds.at(i);
            l.beginTime = DateText::asWallClock(begin);
            l.endTime = DateText::asWallClock(end);
            l.leaveClassId = leaveClassId;
            l.whys = fittedWhy;
        }
        m_rows.push_back(l);
    }
    endInsertRows();
    return static_cast<int>(keys.size());
}

bool LeaveModel::deleteRows(const QSqlDatabase& db, const QList<int>& rows)
{
    // The binding reads m_rows by row number, which works because deleteByKey removes rows only
    // after the last statement has run.
    return deleteByKey(
        db, rows, QStringLiteral("DELETE FROM UserLeave WHERE Lsh = :lsh"),
        [this](QSqlQuery& q, int row) { q.bindValue(QStringLiteral(":lsh"), m_rows.at(row).lsh); },
        [this](int row) { m_rows.removeAt(row); });
}

int LeaveModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

QVariant LeaveModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size() || role != Qt::DisplayRole)
        return {};
    const Leave& l = m_rows.at(index.row());
    switch (index.column()) {
    case 0:
        return l.userId;
    case 1:
        return l.userName;
    case 2:
        return l.beginTime.toString(texts().dateTimeFormat);
    case 3:
        return l.endTime.toString(texts().dateTimeFormat);
    case 4:
        // Only the class id is kept in the row, so the name follows the language set by setTexts.
        return DisplayTexts::leaveClass(texts().language, l.leaveClassId);
    case 5:
        return l.whys;
    default:
        return {};
    }
}
