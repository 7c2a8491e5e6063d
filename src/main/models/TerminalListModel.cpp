#include "TerminalListModel.h"

#include "TerminalIcons.h"

TerminalListModel::TerminalListModel(QObject* parent) : QAbstractListModel(parent) {}

TerminalEntry TerminalListModel::entry(int row) const
{
    return row >= 0 && row < m_entries.size() ? m_entries.at(row) : TerminalEntry{};
}

void TerminalListModel::setEntry(int row, const TerminalEntry& entry)
{
    if (row < 0 || row >= m_entries.size())
        return;
    m_entries[row] = entry;
    Q_EMIT dataChanged(index(row), index(row));
}

void TerminalListModel::setSubItem(int row, TerminalEntry::SubItem subItem, const QString& text)
{
    TerminalEntry e = entry(row);
    e.setSubItem(subItem, text);
    setEntry(row, e);
}

void TerminalListModel::setChecked(int row, bool checked)
{
    TerminalEntry e = entry(row);
    e.checked = checked;
    setEntry(row, e);
}

void TerminalListModel::append(const TerminalEntry& entry)
{
    const int row = int(m_entries.size());
    beginInsertRows({}, row, row);
    m_entries.append(entry);
    endInsertRows();
}

void TerminalListModel::remove(int row)
{
    if (row < 0 || row >= m_entries.size())
        return;
    beginRemoveRows({}, row, row);
    m_entries.removeAt(row);
    endRemoveRows();
}

int TerminalListModel::firstCheckedRow() const
{
    for (int i = 0; i < m_entries.size(); ++i)
        if (m_entries.at(i).checked)
            return i;
    return -1;
}

int TerminalListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_entries.size());
}

QVariant TerminalListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_entries.size())
        return {};
    const TerminalEntry& e = m_entries.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
        return e.caption;
    case Qt::DecorationRole:
        return TerminalListIcon(e.image());
    case Qt::CheckStateRole:
        return e.checked ? Qt::Checked : Qt::Unchecked;
    case SubItemsRole:
        return e.subItems;
    default:
        return {};
    }
}

bool TerminalListModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid() || index.row() >= m_entries.size() || role != Qt::CheckStateRole)
        return false;
    setChecked(index.row(), value.toInt() == Qt::Checked);
    return true;
}

Qt::ItemFlags TerminalListModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable;
}
