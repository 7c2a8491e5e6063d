#pragma once

#include <QList>
#include <QSqlDatabase>
#include <QString>

#include <optional>

// One line of the employee list: the grid's columns and what colours a row.
struct EmployeeRow {
    qint64 userid = 0;
    QString name;
    int deptId = -1;
    QString deptName; // empty for an employee without department
    int mgFlag = 0;
};

// Which employees the list shows, always in Userid order.
struct EmployeeListFilter {
    // Only this department (-1: employees without one); nullopt: every department.
    std::optional<int> deptId;
    // Search text: a whole number finds that employee ID, any other text the names containing
    // it; nullopt: no search.
    std::optional<QString> search;

    static EmployeeListFilter all() { return {}; }
    static EmployeeListFilter ofDept(int id) { return {id, std::nullopt}; }
};

// Reads the employee list.
bool ListEmployees(const QSqlDatabase& db, const EmployeeListFilter& filter, QList<EmployeeRow>* out, QString* error = nullptr);
