/*
 * Reduces the two selectors to one filter and turns it into a condition for a record query. A
 * caller adds sql() to its statement, prepares it, then calls bind() on the same filter.
 */
#include "EmployeeFilter.h"

#include "EmployeeChoices.h"

EmployeeFilter EmployeeFilter::fromSelectors(int userIndex, const QString& userEntry, int deptIndex, const QString& deptText)
{
    if (userIndex > 0)
        return employee(EmployeeChoices::entryUserId(userEntry));
    if (deptIndex > 0)
        return department(deptText);
    return everyone();
}

QString EmployeeFilter::sql(const QString& userIdColumn) const
{
    switch (kind) {
    case Kind::Employee:
        return QStringLiteral(" AND %1 = :filterUser").arg(userIdColumn);
    case Kind::Department:
        // IN covers several departments of the same name, which the Dept table allows.
        return QStringLiteral(" AND %1 IN (SELECT Userid FROM Userinfo WHERE Deptid IN "
                              "(SELECT Deptid FROM Dept WHERE DeptName = :filterDept))")
            .arg(userIdColumn);
    case Kind::Everyone:
        break;
    }
    return {};
}

// Each kind binds just the placeholder that sql() wrote for it; Everyone has none.
void EmployeeFilter::bind(QSqlQuery& query) const
{
    if (kind == Kind::Employee)
        query.bindValue(QStringLiteral(":filterUser"), userId);
    else if (kind == Kind::Department)
        query.bindValue(QStringLiteral(":filterDept"), deptName);
}
