#pragma once

#include "EmployeeList.h"

#include <QAbstractTableModel>

// The rows of the employee grid: ID, Name, Dept. An employee without department shows the company
// name; administrators are drawn in red.
class EmployeeListModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum Column { IdColumn = 0, NameColumn, DeptColumn, ColumnCount };
    // Sort set by a click on a column title: "" (as read), "Userid", "Userid DESC", "Name", "Name DESC".
    explicit EmployeeListModel(QObject* parent = nullptr);

    void setCompanyName(const QString& name);
    void setRows(QList<EmployeeRow> rows);
    void clear() { setRows({}); }
    const EmployeeRow& row(int i) const { return m_rows.at(i); }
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

    QList<EmployeeRow> m_rows;
    QString m_company;
    QString m_sort;
    QString m_titles[ColumnCount];
};
