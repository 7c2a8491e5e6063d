#pragma once

#include <QByteArray>
#include <QList>
#include <QSqlDatabase>
#include <QString>

#include <optional>

// One row of table Userinfo as the editor shows it.
struct EmployeeRecord {
    qint64 userid = 0;
    QString name;
    QString sex;     // "0" male, "1" female, empty when not given
    QString pwd;
    QString cardnum;
    int deptId = -1; // -1: no department (the company)
    int mgFlag = 0;  // 1 administrator, 0 employee
    QByteArray picture;
};

// Employees in the database and their files beside the program.
class Employees
{
public:
    Employees(QSqlDatabase db, QString appDir) : m_db(std::move(db)), m_appDir(std::move(appDir)) {}

    // An ID as the editor holds it: a whole number, else nothing.
    static std::optional<qint64> parseId(const QString& text);

    // True when exactly one employee has this ID (text as typed).
    bool exists(const QString& userid) const;
    std::optional<EmployeeRecord> load(qint64 userid) const;
    int count(QString* error = nullptr) const;

    // Adds the employee, or updates him when the ID exists; the picture and telephone stay as
    // they are. Texts are cut to their columns.
    bool save(const EmployeeRecord& e, QString* error = nullptr);
    // Stores the photo's JPEG bytes as they are (empty: no photo); false when no employee has
    // the ID or the database refused.
    bool setPicture(qint64 userid, const QByteArray& jpeg, QString* error = nullptr);
    // Moves the employees to a department (-1: none), all or none.
    bool moveToDept(const QList<qint64>& userids, int deptId, QString* error = nullptr);
    // Deletes the employee with his clock records and leave entries (one transaction), then his
    // template files, so an ID used again never inherits another person's fingerprints.
    bool remove(qint64 userid, QString* error = nullptr);

private:
    QSqlDatabase m_db;
    QString m_appDir;
};
