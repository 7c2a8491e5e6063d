#include "DayPunchModel.h"

#include "DateText.h"
#include "DisplayTexts.h"

#include <QSqlQuery>

namespace {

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
    bool ok = q.prepare(kSelect + QStringLiteral("WHERE c.CheckTime >= :from AND c.CheckTime <= :to")
                        + filter.sql(QStringLiteral("c.Userid")) + QStringLiteral(" ORDER BY c.Userid, c.CheckTime"));
    if (ok) {
        q.bindValue(QStringLiteral(":from"), DateText::dayStart(day));
        q.bindValue(QStringLiteral(":to"), DateText::dayEnd(day));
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

bool DayPunchModel::insertPunch(const QSqlDatabase& db, int userId, const QDateTime& checkTime, const QString& checkType)
{
    const QString stored = DateText::toDb(checkTime);
    QSqlQuery q(db);
    q.prepare(QStringLiteral("INSERT INTO Checkinout (Userid, CheckTime, CheckType, Checked, Sensorid) "
                             "VALUES (:user, :time, :type, 1, NULL)"));
    q.bindValue(QStringLiteral(":user"), userId);
    q.bindValue(QStringLiteral(":time"), stored);
    q.bindValue(QStringLiteral(":type"), checkType);
    if (!q.exec())
        return false;

    // Read the row back so it shows with its looked-up name and department.
    QSqlQuery back(db);
    back.prepare(kSelect + QStringLiteral("WHERE c.Userid = :user AND c.CheckTime = :time"));
    back.bindValue(QStringLiteral(":user"), userId);
    back.bindValue(QStringLiteral(":time"), stored);
    Punch p;
    if (back.exec() && back.next()) {
        p = readPunch(back);
    } else {
        p.userId = userId;
        p.checkTime = DateText::asWallClock(checkTime);
        p.storedTime = stored;
        p.checkType = checkType;
        p.checked = true;
    }
    const int row = static_cast<int>(m_rows.size());
    beginInsertRows({}, row, row);
    m_rows.push_back(p);
    endInsertRows();
    return true;
}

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
