/*
 * Writes and reads the selector entries and fetches the employees and departments behind them.
 * entryText() and entryUserId() are inverses that rely on the same separator.
 */
#include "EmployeeChoices.h"

#include <QSqlQuery>

namespace EmployeeChoices {

namespace {

const QString kSeparator = QStringLiteral("      ");

// Expects a prepared query that yields the ID and then the name. A failed query gives an empty
// list, the same as no employees.
QList<Employee> readEmployees(QSqlQuery& q)
{
    QList<Employee> out;
    if (!q.exec())
        return out;
    while (q.next())
        out.push_back({q.value(0).toInt(), q.value(1).toString()});
    return out;
}

} // namespace

QString entryText(int userId, const QString& name)
{
    return QString::number(userId) + kSeparator + name;
}

int entryUserId(const QString& entry)
{
    // The first run of blanks counts, so blanks inside the name do no harm: "12", the separator
    // and "Ann" give at = 2 and ID 12.
    const int at = entry.indexOf(kSeparator);
    return (at < 0 ? entry : entry.left(at)).trimmed().toInt();
}

int deptIdByName(const QSqlDatabase& db, const QString& deptName)
{
    QSqlQuery q(db);
    q.prepare(QStringLiteral("SELECT Deptid FROM Dept WHERE DeptName = :name"));
    q.bindValue(QStringLiteral(":name"), deptName);
    if (q.exec() && q.next())
        return q.value(0).toInt();
    return 0;
}

QList<Employee> employeesOfDept(const QSqlDatabase& db, int deptId)
{
    QSqlQuery q(db);
    q.prepare(QStringLiteral("SELECT Userid, Name FROM Userinfo WHERE Deptid = :dept ORDER BY Userid"));
    q.bindValue(QStringLiteral(":dept"), deptId);
    return readEmployees(q);
}

QList<Employee> allEmployees(const QSqlDatabase& db)
{
    QSqlQuery q(db);
    q.prepare(QStringLiteral("SELECT Userid, Name FROM Userinfo ORDER BY Userid"));
    return readEmployees(q);
}

} // namespace EmployeeChoices
