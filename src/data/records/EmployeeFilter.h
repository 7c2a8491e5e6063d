#pragma once

#include <QSqlQuery>
#include <QString>

// Which employees' rows a record list shows: one employee, the employees of one department, or
// everyone. The employee ID and the department name travel only as bound values.
struct EmployeeFilter {
    enum class Kind { Everyone, Employee, Department };
    Kind kind = Kind::Everyone;
    int userId = 0;
    QString deptName;

    static EmployeeFilter everyone() { return {}; }
    static EmployeeFilter employee(int id) { return {Kind::Employee, id, {}}; }
    static EmployeeFilter department(const QString& name) { return {Kind::Department, 0, name}; }

    // The selectors' rule: a chosen employee wins over the department; entry 0 of either means
    // "no narrowing". userEntry is the employee selector's text (see EmployeeChoices).
    static EmployeeFilter fromSelectors(int userIndex, const QString& userEntry, int deptIndex, const QString& deptText);

    // " AND ..." narrowing a query whose employee ID column is userIdColumn ("" for Everyone),
    // with the placeholders :filterUser / :filterDept.
    QString sql(const QString& userIdColumn) const;
    void bind(QSqlQuery& query) const;
};
