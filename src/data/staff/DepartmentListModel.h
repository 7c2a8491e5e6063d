#pragma once

#include "Departments.h"

#include <QAbstractListModel>
#include <QList>
#include <QSqlDatabase>
#include <QString>

// The department list that every department selector shows: entry 0 is the company, entry i
// the department at position i of the department tree, in Deptid order. The employee page
// changes it as it changes table Dept, so every selector follows at once.
class DepartmentListModel : public QAbstractListModel
{
public:
    static constexpr int DeptIdRole = Qt::UserRole; // Deptid, -1 for the company

    explicit DepartmentListModel(QObject* parent = nullptr);

    // Reads the departments afresh. False with *error when they cannot be read; the list then
    // holds the company alone.
    bool reload(const QSqlDatabase& db, QString* error = nullptr);
    void setCompanyName(const QString& name);
    QString companyName() const { return m_company; }

    // Departments after the company.
    int departmentCount() const { return int(m_depts.size()); }
    // The Deptid at a position; -1 for the company (position 0) or a position that names none.
    int deptIdAt(int position) const;
    // The position of a department; 0 (the company) when it is not listed.
    int positionOfDept(int deptId) const;
    QString nameAt(int position) const;

    // Changes the table has already taken.
    void appendDept(const Department& dept);
    void renameAt(int position, const QString& name);
    void removeAt(int position);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

private:
    QString m_company;
    QList<Department> m_depts;
};
