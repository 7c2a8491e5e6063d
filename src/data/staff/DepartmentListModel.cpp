#include "DepartmentListModel.h"

DepartmentListModel::DepartmentListModel(QObject* parent) : QAbstractListModel(parent) {}

bool DepartmentListModel::reload(const QSqlDatabase& db, QString* error)
{
    QList<Department> depts;
    const bool read = Departments(db).list(&depts, error);
    beginResetModel();
    m_depts = read ? depts : QList<Department>();
    endResetModel();
    return read;
}

void DepartmentListModel::setCompanyName(const QString& name)
{
    m_company = name;
    Q_EMIT dataChanged(index(0), index(0));
}

int DepartmentListModel::deptIdAt(int position) const
{
    if (position <= 0 || position > m_depts.size())
        return Departments::kNone;
    return m_depts.at(position - 1).id;
}

int DepartmentListModel::positionOfDept(int deptId) const
{
    if (deptId == Departments::kNone)
        return 0;
    for (int i = 0; i < m_depts.size(); ++i)
        if (m_depts.at(i).id == deptId)
            return i + 1;
    return 0;
}

QString DepartmentListModel::nameAt(int position) const
{
    if (position == 0)
        return m_company;
    return position > 0 && position <= m_depts.size() ? m_depts.at(position - 1).name : QString();
}

void DepartmentListModel::appendDept(const Department& dept)
{
    const int position = int(m_depts.size()) + 1;
    beginInsertRows({}, position, position);
    m_depts.append(dept);
    endInsertRows();
}

void DepartmentListModel::renameAt(int position, const QString& name)
{
    if (position == 0) {
        setCompanyName(name);
        return;
    }
    if (position < 0 || position > m_depts.size())
        return;
    m_depts[position - 1].name = name;
    Q_EMIT dataChanged(index(position), index(position));
}

void DepartmentListModel::removeAt(int position)
{
    if (position <= 0 || position > m_depts.size())
        return;
    beginRemoveRows({}, position, position);
    m_depts.removeAt(position - 1);
    endRemoveRows();
}

int DepartmentListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_depts.size()) + 1;
}

QVariant DepartmentListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() > m_depts.size())
        return {};
    if (role == Qt::DisplayRole || role == Qt::EditRole)
        return nameAt(index.row());
    if (role == DeptIdRole)
        return deptIdAt(index.row());
    return {};
}
