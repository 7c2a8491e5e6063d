/*
 * Presents a TerminalEntryList to Qt views without keeping rows of its own. Reads and ticks go
 * straight to the list, and the observer set in the constructor turns the list's changes into
 * model signals.
 */
#include "TerminalListModel.h"

#include "TerminalList.h"
#include "TerminalIcons.h"

TerminalListModel::TerminalListModel(TerminalEntryList& list, QObject* parent) : QAbstractListModel(parent), m_list(list)
{
    TerminalEntryList::Observer o;
    // Qt needs the begin call before the row count changes and the end call after it, so the list
    // has to report each append and removal in these pairs.
    o.aboutToAppend = [this](int row) { beginInsertRows({}, row, row); };
    o.appended = [this](int) { endInsertRows(); };
    o.aboutToRemove = [this](int row) { beginRemoveRows({}, row, row); };
    o.removed = [this](int) { endRemoveRows(); };
    o.changed = [this](int row) { Q_EMIT dataChanged(index(row), index(row)); };
    m_list.setObserver(std::move(o));
}

int TerminalListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_list.entryCount();
}

QVariant TerminalListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_list.entryCount())
        return {};
    const TerminalEntry e = m_list.entry(index.row());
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
    if (!index.isValid() || index.row() >= m_list.entryCount() || role != Qt::CheckStateRole)
        return false;
    // Only Qt::Checked sets the tick; a partial check clears it. No dataChanged is emitted here,
    // that is left to the observer's changed callback.
    m_list.setChecked(index.row(), value.toInt() == Qt::Checked);
    return true;
}

Qt::ItemFlags TerminalListModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable;
}
