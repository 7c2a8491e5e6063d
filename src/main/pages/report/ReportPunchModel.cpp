/*
 * Reads the punches of a date range with one query into a list and serves them to a table view.
 * open() fills the list inside a model reset, and rowCount() and data() then work from that list
 * alone, so scrolling runs no query. Department, time and status texts are built in data() at each
 * call, while the list keeps the values as read.
 */
#include "ReportPunchModel.h"

#include "DateText.h"
#include "DisplayTexts.h"

#include <QSqlQuery>

ReportPunchModel::ReportPunchModel(QObject* parent)
    : RecordTableModel({QStringLiteral("ID"), QStringLiteral("Name"), QStringLiteral("Dept"), QStringLiteral("Date/Time"),
                        QStringLiteral("Status")},
                       parent)
{
}

bool ReportPunchModel::open(const QSqlDatabase& db, const QDate& firstDay, const QDate& lastDay, const EmployeeFilter& filter)
{
    // The reset spans clearing and filling, and a failed query still reaches endResetModel(), so a
    // view is not left in mid-reset.
    beginResetModel();
    m_rows.clear();
    QSqlQuery q(db);
    q.setForwardOnly(true);
    // Left joins keep a punch whose employee or department row is missing; its name fields then
    // come back as empty strings.
    bool ok = q.prepare(QStringLiteral("SELECT c.Userid, c.CheckTime, c.CheckType, u.Name, d.DeptName FROM Checkinout c "
                                       "LEFT JOIN Userinfo u ON u.Userid = c.Userid LEFT JOIN Dept d ON d.Deptid = u.Deptid "
                                       "WHERE c.CheckTime >= :from AND c.CheckTime <= :to")
                        + filter.sql(QStringLiteral("c.Userid")) + QStringLiteral(" ORDER BY c.Userid, c.CheckTime"));
    if (ok) {
        q.bindValue(QStringLiteral(":from"), DateText::dayStart(firstDay));
        q.bindValue(QStringLiteral(":to"), DateText::dayEnd(lastDay));
        filter.bind(q);
        ok = q.exec();
        // Testing ok first keeps next() from being called after a failed exec().
        while (ok && q.next()) {
            Punch p;
            p.userId = q.value(0).toInt();
            p.checkTime = DateText::dateTimeFromDb(q.value(1));
            p.checkType = q.value(2).toString();
            p.userName = q.value(3).toString();
            p.deptName = q.value(4).toString();
            m_rows.push_back(p);
        }
    }
    endResetModel();
    return ok;
}

int ReportPunchModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant ReportPunchModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size() || role != Qt::DisplayRole)
        return {};
    const Punch& p = m_rows.at(index.row());
    switch (index.column()) {
    case 0: return p.userId;
    case 1: return p.userName;
    case 2: return DisplayTexts::department(p.deptName, texts().company);
    case 3: return p.checkTime.toString(texts().dateTimeFormat);
    case 4: return DisplayTexts::checkType(texts().language, p.checkType);
    default: return {};
    }
}
