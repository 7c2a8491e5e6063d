/*
 * Presents rows owned elsewhere as a flat table by asking two callbacks for the row count and cell
 * values at each call; only the titles are stored here. The owner must call reset() after its rows
 * change, since views learn of it no other way.
 */
#include "MemTableModel.h"

MemTableModel::MemTableModel(const QStringList& titles, RowCount rows, CellValue value, QObject* parent)
    : QAbstractTableModel(parent), m_titles(titles), m_rows(std::move(rows)), m_value(std::move(value))
{
}

void MemTableModel::reset()
{
    // Nothing happens between the two calls because the rows lie outside; the signals alone make
    // views ask the callbacks again.
    beginResetModel();
    endResetModel();
}

int MemTableModel::rowCount(const QModelIndex& parent) const
{
    // A valid parent has no children in a flat table, and a missing callback counts as no rows.
    return parent.isValid() || !m_rows ? 0 : m_rows();
}

int MemTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_titles.size());
}

QVariant MemTableModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || role != Qt::DisplayRole || !m_value)
        return {};
    return m_value(index.row(), index.column());
}

QVariant MemTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < m_titles.size())
        return m_titles.at(section);
    return QAbstractTableModel::headerData(section, orientation, role);
}

bool MemTableModel::setHeaderData(int section, Qt::Orientation orientation, const QVariant& value, int role)
{
    if (orientation != Qt::Horizontal || section < 0 || section >= m_titles.size() || (role != Qt::EditRole && role != Qt::DisplayRole))
        return false;
    m_titles[section] = value.toString();
    // Views repaint a replaced title only after this signal.
    Q_EMIT headerDataChanged(orientation, section, section);
    return true;
}
