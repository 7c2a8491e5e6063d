/*
 * Loads one day's punches into a list, serves them to the grid, and writes added or deleted
 * punches through to the database. open() and the read-back after an insert share one SELECT and
 * one row reader, so both give rows of the same shape. Each row keeps its time twice: as a
 * date-time for display and as the stored text, which deletion uses as the key. The list changes
 * only after the database has taken an insert.
 */
#include "DayPunchModel.h"

#include "DateText.h"
#include "DisplayTexts.h"

#include <QHash>
#include <QSqlQuery>

namespace {

// The left joins keep punches whose employee or department no longer exists; their names come back
// empty. readPunch() reads the columns by position, so the two must change together.
const QString kSelect = QStringLiteral(
    "SELECT c.Userid, c.CheckTime, c.CheckType, c.Checked, c.Sensorid, u.Name, d.DeptName "
    "FROM Checkinout c LEFT JOIN Userinfo u ON u.Userid = c.Userid LEFT JOIN Dept d ON d.Deptid = u.Deptid ");

// The stored text of a CheckTime: SQLite gives it back as written, PostgreSQL as a timestamp.
QString storedText(const QVariant& value)
{
    if (value.typeId() == QMetaType::QString)
        return value.toString();
    return DateText::toDb(DateText::dateTimeFromDb(value));
}

// The time is read in both forms here, since a text formatted again from checkTime might differ
// from the stored one and then match no row on delete.
DayPunchModel::Punch readPunch(const QSqlQuery& q)
{
    DayPunchModel::Punch p;
    p.userId = q.value(0).toInt();
    p.storedTime = storedText(q.value(1));
    p.checkTime = DateText::dateTimeFromDb(q.value(1));
    p.checkType = q.value(2).toString();
    p.checked = q.value(3).toBool();
    p.sensorId = q.value(4).toString();
    p.userName = q.value(5).toString();
    p.deptName = q.value(6).toString();
    return p;
}

} // namespace

DayPunchModel::DayPunchModel(QObject* parent)
    : RecordTableModel({QStringLiteral("ID"), QStringLiteral("Name"), QStringLiteral("Dept"), QStringLiteral("Date/Time"),
                        QStringLiteral("Status")},
                       parent)
{
}

bool DayPunchModel::open(const QSqlDatabase& db, const QDate& day, const EmployeeFilter& filter)
{
    beginResetModel();
    m_rows.clear();
    QSqlQuery q(db);
    // The filter's text begins with " AND", so it has to follow a WHERE condition and come before
    // ORDER BY.
    bool ok = q.prepare(kSelect + QStringLiteral("WHERE c.CheckTime >= :from AND c.CheckTime <= :to")
                        + filter.sql(QStringLiteral("c.Userid")) + QStringLiteral(" ORDER BY c.Userid, c.CheckTime"));
    if (ok) {
        q.bindValue(QStringLiteral(":from"), DateText::dayStart(day));
        q.bindValue(QStringLiteral(":to"), DateText::dayEnd(day));
        // Runs after prepare(), because the filter's placeholder must already be part of the
        // statement.
        filter.bind(q);
        ok = q.exec();
        while (ok && q.next())
            m_rows.push_back(readPunch(q));
    }
    endResetModel();
    return ok;
}

void DayPunchModel::clear()
{
    beginResetModel();
    m_rows.clear();
    endResetModel();
}

// A count of 0 means that the employee already has a punch at that time, so this returns false for
// a duplicate as well as for a database failure.
bool DayPunchModel::insertPunch(const QSqlDatabase& db, int userId, const QDateTime& checkTime, const QString& checkType)
{
    return insertPunches(db, {userId}, checkTime, checkType) == 1;
}

int DayPunchModel::insertPunches(const QSqlDatabase& db, const QList<int>& userIds, const QDateTime& checkTime,
                                 const QString& checkType)
{
    if (userIds.isEmpty())
        return 0;
    const QString stored = DateText::toDb(checkTime);
    // transaction() and commit() are not const, so they need a copy; copies of a QSqlDatabase
    // refer to the same connection.
    QSqlDatabase conn = db;
    // One transaction: thousands of single inserts would each wait for the disk.
    if (!conn.transaction())
        return -1;
    QList<int> storedIds;
    bool ok;
    {
        // The inner block ends the query before the commit, so no statement is still open on the
        // connection at that point.
        QSqlQuery q(conn);
        // An employee who already has a punch at that time keeps it; the others go on.
        ok = q.prepare(QStringLiteral("INSERT INTO Checkinout (Userid, CheckTime, CheckType, Checked, Sensorid) "
                                      "VALUES (:user, :time, :type, 1, NULL) ON CONFLICT DO NOTHING"));
        for (int i = 0; ok && i < userIds.size(); ++i) {
            q.bindValue(QStringLiteral(":user"), userIds.at(i));
            q.bindValue(QStringLiteral(":time"), stored);
            q.bindValue(QStringLiteral(":type"), checkType);
            ok = q.exec();
            // A skipped conflict succeeds with 0 affected rows. An ID given twice is therefore
            // listed once: its second insert meets the first one's row.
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
    QHash<int, Punch> readBack;
    QSqlQuery back(conn);
    back.setForwardOnly(true);
    // This selects every employee's punch at that time, including older ones; only the IDs in
    // storedIds are taken from the result.
    if (back.prepare(kSelect + QStringLiteral("WHERE c.CheckTime = :time"))) {
        back.bindValue(QStringLiteral(":time"), stored);
        if (back.exec())
            while (back.next()) {
                const Punch p = readPunch(back);
                readBack.insert(p.userId, p);
            }
    }
    // New rows go to the end of the list, outside the order that open() gives. With 5 rows present
    // and 3 stored, the inserted range is 5 to 7.
    const int first = static_cast<int>(m_rows.size());
    beginInsertRows({}, first, first + static_cast<int>(storedIds.size()) - 1);
    for (int userId : storedIds) {
        Punch p = readBack.value(userId);
        // An empty storedTime marks an ID that the read-back did not deliver. The punch is already
        // committed, so it is listed from the input values, without name or department, and can
        // still be deleted by its key.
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

// The two callbacks give deleteByKey() what is specific to this model: the key of a row, and how
// to take that row out of the list.
bool DayPunchModel::deleteRows(const QSqlDatabase& db, const QList<int>& rows)
{
    return deleteByKey(
        db, rows, QStringLiteral("DELETE FROM Checkinout WHERE Userid = :user AND CheckTime = :time"),
        [this](QSqlQuery& q, int row) {
            q.bindValue(QStringLiteral(":user"), m_rows.at(row).userId);
            q.bindValue(QStringLiteral(":time"), m_rows.at(row).storedTime);
        },
        [this](int row) { m_rows.removeAt(row); });
}

// A table has no child rows, so a valid parent gives 0.
int DayPunchModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

QVariant DayPunchModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size() || role != Qt::DisplayRole)
        return {};
    const Punch& p = m_rows.at(index.row());
    switch (index.column()) {
    case 0:
        return p.userId;
    case 1:
        return p.userName;
    case 2:
        return DisplayTexts::department(p.deptName, texts().company);
    case 3:
        return p.checkTime.toString(texts().dateTimeFormat);
    case 4:
        return DisplayTexts::checkType(texts().language, p.checkType);
    default:
        return {};
    }
}
