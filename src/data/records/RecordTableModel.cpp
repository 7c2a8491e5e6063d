/*
 * Holds what the record grids share: replaceable column titles, display texts and deletion by key.
 * Derived models keep the rows themselves, so deleteByKey reaches them through two callbacks, one
 * that binds a row's key and one that drops the row. The database is changed first and the model
 * only after the commit.
 */
#include "RecordTableModel.h"

#include <algorithm>

RecordTableModel::RecordTableModel(const QStringList& titles, QObject* parent)
    : QAbstractTableModel(parent), m_titles(titles)
{
}

void RecordTableModel::setTexts(const RecordTexts& texts)
{
    m_texts = texts;
    // Cells are formatted on request, so views must ask again. An empty model has no last row to
    // name in the signal.
    if (rowCount() > 0)
        Q_EMIT dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1), {Qt::DisplayRole});
}

int RecordTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_titles.size());
}

QVariant RecordTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < m_titles.size())
        return m_titles.at(section);
    return QAbstractTableModel::headerData(section, orientation, role);
}

bool RecordTableModel::setHeaderData(int section, Qt::Orientation orientation, const QVariant& value, int role)
{
    if (orientation != Qt::Horizontal || section < 0 || section >= m_titles.size()
        || (role != Qt::EditRole && role != Qt::DisplayRole))
        return false;
    m_titles[section] = value.toString();
    Q_EMIT headerDataChanged(orientation, section, section);
    return true;
}

bool RecordTableModel::deleteByKey(const QSqlDatabase& db, QList<int> rows, const QString& deleteSql,
                                   const std::function<void(QSqlQuery&, int)>& bindKey,
                                   const std::function<void(int)>& removeRow)
{
    // Duplicates are dropped because a second removal of the same number would take out a
    // different row; sorting brings them together for unique.
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    rows.erase(std::remove_if(rows.begin(), rows.end(), [this](int r) { return r < 0 || r >= rowCount(); }), rows.end());
    if (rows.isEmpty())
        return true;

    QSqlDatabase conn = db;
    if (!conn.transaction())
        return false;
    QSqlQuery q(conn);
    if (!q.prepare(deleteSql)) {
        conn.rollback();
        return false;
    }
    for (int row : rows) {
        bindKey(q, row);
        // A statement that matches no entry still succeeds, so its row leaves the grid as well.
        if (!q.exec()) {
            conn.rollback();
            return false;
        }
    }
    if (!conn.commit()) {
        conn.rollback();
        return false;
    }
    // Going from the highest row down keeps the remaining numbers valid: with rows 2 and 5,
    // removing 5 first leaves 2 in place.
    for (auto it = rows.crbegin(); it != rows.crend(); ++it) {
        beginRemoveRows({}, *it, *it);
        removeRow(*it);
        endRemoveRows();
    }
    return true;
}
