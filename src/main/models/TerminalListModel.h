#pragma once

#include "TerminalEntry.h"
#include "TerminalList.h"

#include <QAbstractListModel>
#include <QList>

// The terminal list: one entry per registered terminal with its tick, caption, image (0 online,
// 1 offline) and nine sub-items. Terminal work reads and changes the entries here; the Time
// Clock page's list view shows them, and a tick set there marks an entry for the next operation.
class TerminalListModel : public QAbstractListModel, public TerminalList
{
    Q_OBJECT
public:
    static constexpr int SubItemsRole = Qt::UserRole + 1; // the nine sub-items as a QStringList

    explicit TerminalListModel(QObject* parent = nullptr);

    int entryCount() const override { return int(m_entries.size()); }
    TerminalEntry entry(int row) const override;
    void setEntry(int row, const TerminalEntry& entry) override;
    void setSubItem(int row, TerminalEntry::SubItem subItem, const QString& text);
    void setChecked(int row, bool checked);
    void append(const TerminalEntry& entry);
    void remove(int row);

    int CountCheckedTerminals() const { return countChecked(); }
    // Row of the first ticked entry, -1 when none.
    int firstCheckedRow() const;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    QList<TerminalEntry> m_entries;
};
