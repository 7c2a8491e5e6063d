#pragma once

#include "TerminalList.h"

#include <QList>

#include <functional>

// The terminal list itself: one entry per registered terminal, in list order. Terminal work reads
// and changes the entries here; a view that shows them hears of every change through the
// observer (an entry about to come or go and gone or come, an entry changed).
class TerminalEntryList final : public TerminalList
{
public:
    struct Observer {
        std::function<void(int row)> aboutToAppend;
        std::function<void(int row)> appended;
        std::function<void(int row)> aboutToRemove;
        std::function<void(int row)> removed;
        std::function<void(int row)> changed;
    };
    void setObserver(Observer observer) { m_observer = std::move(observer); }

    int entryCount() const override { return int(m_entries.size()); }
    // An empty entry for a row outside the list.
    TerminalEntry entry(int row) const override;
    void setEntry(int row, const TerminalEntry& entry) override;
    void setSubItem(int row, TerminalEntry::SubItem subItem, const QString& text);
    void setChecked(int row, bool checked);
    void append(const TerminalEntry& entry);
    void remove(int row);

    int CountCheckedTerminals() const { return countChecked(); }
    // Row of the first ticked entry, -1 when none.
    int firstCheckedRow() const;

private:
    QList<TerminalEntry> m_entries;
    Observer m_observer;
};
