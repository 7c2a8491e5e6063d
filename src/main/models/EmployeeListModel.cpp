/*
 * Holds employee rows in memory and serves them to the views as a three-column table. Rows come in
 * through setRows, either read from the database by requery or handed over by a caller, and are
 * sorted before the views hear of the reset, so a chosen sort outlives each new reading. The
 * stored filter marks the list as open, and open, requery, close and reopen all work through it.
 * Row numbers may change with a reset or sort, so an employee is found again by user id with
 * rowOf.
 */
#include "EmployeeListModel.h"

#include <QColor>

#include <algorithm>

EmployeeListModel::EmployeeListModel(QObject* parent)
    : QAbstractTableModel(parent), m_titles{QStringLiteral("ID"), QStringLiteral("Name"), QStringLiteral("Dept")}
{
}

bool EmployeeListModel::open(const QSqlDatabase& db, const EmployeeListFilter& filter, QString* error)
{
    // Stored before the reading, so the list counts as open even if the reading fails, and a later
    // requery tries the same filter again.
    m_filter = filter;
    return requery(db, error);
}

bool EmployeeListModel::requery(const QSqlDatabase& db, QString* error)
{
    QList<EmployeeRow> rows;
    // Without a filter the database is not touched: a closed list is emptied and reported as
    // success.
    const bool ok = !m_filter || ListEmployees(db, *m_filter, &rows, error);
    setRows(std::move(rows));
    return ok;
}

void EmployeeListModel::close()
{
    m_filter.reset();
    setRows({});
}

bool EmployeeListModel::reopen(const QSqlDatabase& db, QString* error)
{
    return open(db, m_filter.value_or(EmployeeListFilter::all()), error);
}

void EmployeeListModel::setCompanyName(const QString& name)
{
    m_company = name;
    // An empty list is skipped because its last row would be -1, which gives no valid index.
    if (!m_rows.isEmpty())
        Q_EMIT dataChanged(index(0, DeptColumn), index(m_rows.size() - 1, DeptColumn));
}

void EmployeeListModel::setRows(QList<EmployeeRow> rows)
{
    beginResetModel();
    m_rows = std::move(rows);
    applySort();
    endResetModel();
}

int EmployeeListModel::rowOf(qint64 userid) const
{
    for (int i = 0; i < m_rows.size(); ++i)
        if (m_rows.at(i).userid == userid)
            return i;
    return -1;
}

void EmployeeListModel::setDept(int row, int deptId, const QString& deptName)
{
    // rowOf gives -1 for an unknown employee, so its result can be passed here unchecked.
    if (row < 0 || row >= m_rows.size())
        return;
    m_rows[row].deptId = deptId;
    m_rows[row].deptName = deptName;
    Q_EMIT dataChanged(index(row, DeptColumn), index(row, DeptColumn));
}

void EmployeeListModel::toggleSort(const QString& field)
{
    // Repeated clicks on "Name" give "Name", "Name DESC", "Name": the descending text no longer
    // equals the field, so the third click starts over.
    setSort(m_sort == field ? field + QStringLiteral(" DESC") : field);
}

void EmployeeListModel::setSort(const QString& sort)
{
    beginResetModel();
    m_sort = sort;
    applySort();
    endResetModel();
}

void EmployeeListModel::applySort()
{
    // An empty sort leaves the rows as they stand; the order of reading comes back only with the
    // next reading.
    if (m_sort.isEmpty())
        return;
    const bool desc = m_sort.endsWith(QLatin1String(" DESC"));
    const bool byName = m_sort.startsWith(QLatin1String("Name"));
    // Equal names keep their present order in both directions, because descending turns the
    // comparison round and not the finished list.
    std::stable_sort(m_rows.begin(), m_rows.end(), [&](const EmployeeRow& a, const EmployeeRow& b) {
        const int c = byName ? a.name.compare(b.name, Qt::CaseInsensitive) : (a.userid < b.userid ? -1 : a.userid > b.userid);
        return desc ? c > 0 : c < 0;
    });
}

int EmployeeListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int EmployeeListModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant EmployeeListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const EmployeeRow& r = m_rows.at(index.row());
    if (role == Qt::DisplayRole) {
        switch (index.column()) {
        case IdColumn:
            return QString::number(r.userid);
        case NameColumn:
            return r.name;
        case DeptColumn:
            return r.deptName.isEmpty() ? m_company : r.deptName;
        default:
            return {};
        }
    }
    if (role == Qt::ForegroundRole && r.mgFlag == 1)
        return QColor(Qt::red);
    return {};
}

QVariant EmployeeListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < ColumnCount)
        return m_titles[section];
    return QAbstractTableModel::headerData(section, orientation, role);
}

bool EmployeeListModel::setHeaderData(int section, Qt::Orientation orientation, const QVariant& value, int role)
{
    // Both roles are accepted because EditRole is Qt's default for this call; the title is read
    // back under DisplayRole.
    if (orientation != Qt::Horizontal || section < 0 || section >= ColumnCount || (role != Qt::DisplayRole && role != Qt::EditRole))
        return false;
    m_titles[section] = value.toString();
    Q_EMIT headerDataChanged(orientation, section, section);
    return true;
}
