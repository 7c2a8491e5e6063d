#pragma once

#include "EmployeeList.h"

#include <QAbstractTableModel>
#include <QSqlDatabase>

#include <optional>

// The employee list that the employee grid shows and that terminal uploads walk: the employees
// of a filter, read when the list is opened, shared by every page. Columns ID,
// Name, Dept; an employee without department shows the company name; administrators are drawn
// in red.
class EmployeeListModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum Column { IdColumn = 0, NameColumn, DeptColumn, ColumnCount };
    // Sort set by a click on a column title: "" (as read), "Userid", "Userid DESC", "Name", "Name DESC".
    explicit EmployeeListModel(QObject* parent = nullptr);

    // The list becomes the filter's employees. False, with the list empty, when they cannot be
    // read (*error says why).
    bool open(const QSqlDatabase& db, const EmployeeListFilter& filter, QString* error = nullptr);
    // Reads the open list again; a closed list stays empty.
    bool requery(const QSqlDatabase& db, QString* error = nullptr);
    // Closes the list (ResetEmployeeQuery); the employee page reads it again when it is chosen.
    void close();
    // Opens the list again after the database was: the employees it showed, or every employee
    // when it was closed (closing puts the list back to all of them).
    bool reopen(const QSqlDatabase& db, QString* error = nullptr);
    bool isOpen() const { return m_filter.has_value(); }

    void setCompanyName(const QString& name);
    void setRows(QList<EmployeeRow> rows);
    void clear() { setRows({}); }
    const EmployeeRow& employeeAt(int row) const { return m_rows.at(row); }
    int rowOf(qint64 userid) const;
    // Changes the department a row shows without reading the list again.
    void setDept(int row, int deptId, const QString& deptName);

    QString sort() const { return m_sort; }
    // Sorts by "Userid" or "Name", descending when the list is already sorted by exactly that field.
    void toggleSort(const QString& field);
    void setSort(const QString& sort);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    bool setHeaderData(int section, Qt::Orientation orientation, const QVariant& value, int role) override;

private:
    void applySort();

    std::optional<EmployeeListFilter> m_filter; // the open list; none while it is closed
    QList<EmployeeRow> m_rows;
    QString m_company;
    QString m_sort;
    QString m_titles[ColumnCount];
};
