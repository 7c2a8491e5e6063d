#pragma once

#include <QList>
#include <QSqlDatabase>
#include <QString>

// The entries of the employee selectors: entry 0 is the All text, every other entry one
// employee written as the ID, six blanks, then the name, in ID order.
namespace EmployeeChoices {

struct Employee {
    int userId = 0;
    QString name;
};

QString entryText(int userId, const QString& name);
// The ID in front of the first run of six blanks; 0 when that text is not a number.
int entryUserId(const QString& entry);

// Deptid of the department of that name, 0 when no department has it.
int deptIdByName(const QSqlDatabase& db, const QString& deptName);
// Employees of one department, or all of them (deptId unset), in ID order.
QList<Employee> employeesOfDept(const QSqlDatabase& db, int deptId);
QList<Employee> allEmployees(const QSqlDatabase& db);

} // namespace EmployeeChoices
