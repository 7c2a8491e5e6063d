/*
 * Reads clock records by SQL and turns them into grid texts. openPeriod() and readStoredAt() share
 * one SELECT and one row reader; the first refills m_rows, while the second leaves the list alone
 * and hands its rows back to the caller. data() builds each text from the stored row when a view
 * asks, so m_rows holds raw values, not formatted ones.
 */
#include "PunchTableModel.h"

#include "DateText.h"
#include "DisplayTexts.h"

#include <QSqlQuery>

namespace {

// readPunch() takes these columns by position, so the order here and there must change together.
// The LEFT JOINs keep a punch whose employee or department row is gone; its name or department
// then reads as empty.
const QString kSelect = QStringLiteral(
    "SELECT c.Userid, c.CheckTime, c.CheckType, c.Checked, c.Sensorid, u.Name, d.DeptName "
    "FROM Checkinout c LEFT JOIN Userinfo u ON u.Userid = c.Userid LEFT JOIN Dept d ON d.Deptid = u.Deptid ");

// The stored text of a CheckTime: SQLite gives it back as written, PostgreSQL as a timestamp.
QString storedText(const QVariant& value)
{
    if (value.typeId() == QMetaType::QString)
        return value.toString();
    // A timestamp value is turned back into the database's text form, so that storedTime is text
    // on either database.
    return DateText::toDb(DateText::dateTimeFromDb(value));
}

PunchRow readPunch(const QSqlQuery& q)
{
    PunchRow p;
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

PunchTableModel::PunchTableModel(QObject* parent)
    : RecordTableModel({QStringLiteral("ID"), QStringLiteral("Name"), QStringLiteral("Dept"), QStringLiteral("Date/Time"),
                        QStringLiteral("Status")},
                       parent)
{
}

bool PunchTableModel::openPeriod(const QSqlDatabase& db, const QDate& firstDay, const QDate& lastDay,
                                 const EmployeeFilter& filter)
{
    // The reset encloses clearing and filling, and endResetModel() is reached on failure too, so
    // views then see an empty list rather than the old rows.
    beginResetModel();
    m_rows.clear();
    QSqlQuery q(db);
    q.setForwardOnly(true);
    bool ok = q.prepare(kSelect + QStringLiteral("WHERE c.CheckTime >= :from AND c.CheckTime <= :to")
                        + filter.sql(QStringLiteral("c.Userid")) + QStringLiteral(" ORDER BY c.Userid, c.CheckTime"));
    if (ok) {
        q.bindValue(QStringLiteral(":from"), DateText::dayStart(firstDay));
        q.bindValue(QStringLiteral(":to"), DateText::dayEnd(lastDay));
        filter.bind(q);
        ok = q.exec();
        while (ok && q.next())
            m_rows.push_back(readPunch(q));
    }
    endResetModel();
    return ok;
}

QHash<int, PunchRow> PunchTableModel::readStoredAt(const QSqlDatabase& db, const QString& storedTime)
{
    QHash<int, PunchRow> punches;
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (q.prepare(kSelect + QStringLiteral("WHERE c.CheckTime = :time"))) {
        q.bindValue(QStringLiteral(":time"), storedTime);
        if (q.exec())
            while (q.next()) {
                const PunchRow p = readPunch(q);
                // Keyed by employee: should the query give two rows for one Userid, the later one
                // replaces the earlier.
                punches.insert(p.userId, p);
            }
    }
    return punches;
}

void PunchTableModel::clear()
{
    beginResetModel();
    m_rows.clear();
    endResetModel();
}

int PunchTableModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

QVariant PunchTableModel::data(const QModelIndex& index, int role) const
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
        // The company name is passed along for a punch with an empty deptName.
        return DisplayTexts::department(p.deptName, texts().company);
    case 3:
        return p.checkTime.toString(texts().dateTimeFormat);
    case 4:
        return DisplayTexts::checkType(texts().language, p.checkType);
    default:
        return {};
    }
}
