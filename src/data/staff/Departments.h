#pragma once

#include <QList>
#include <QSqlDatabase>
#include <QString>

#include <optional>

// A row of table Dept. Employees without a department carry Deptid -1 and belong to the company.
struct Department {
    int id = -1;
    QString name;
};

// Departments in the database. Names are unique without regard to case; the database does not
// enforce it, these checks do.
class Departments
{
public:
    static constexpr int kNone = -1;        // the company itself: no department
    static constexpr int kMaxNewNames = 999; // "New dept1" .. "New dept999"

    explicit Departments(QSqlDatabase db) : m_db(std::move(db)) {}

    // Every department in Deptid order; false on a database error.
    bool list(QList<Department>* out, QString* error = nullptr) const;
    QList<Department> list() const;

    // The department whose name equals `name` without regard to case, leaving out `exceptId`.
    std::optional<Department> findByName(const QString& name, int exceptId = kNone) const;
    // The name of a department; empty when no row has that id.
    QString nameOf(int id) const;
    // The first "<prefix><n>" (n = 1 .. 999) that no department carries; empty when all are taken.
    QString freeNewName(const QString& prefix) const;

    // Inserts a department; its new Deptid, or kNone when the database refused it.
    int add(const QString& name, QString* error = nullptr);
    bool rename(int id, const QString& name, QString* error = nullptr);
    // Deletes a department; its employees stay and then belong to no department.
    bool remove(int id, QString* error = nullptr);

private:
    QSqlDatabase m_db;
};
