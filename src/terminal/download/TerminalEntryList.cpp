/*
 * Keeps the entries in a list and brackets each change with observer calls, each of them optional.
 * Changes to an existing entry go through setEntry(), so its range check and its changed call
 * cover them all.
 */
#include "TerminalEntryList.h"

TerminalEntry TerminalEntryList::entry(int row) const
{
    return row >= 0 && row < m_entries.size() ? m_entries.at(row) : TerminalEntry{};
}

void TerminalEntryList::setEntry(int row, const TerminalEntry& entry)
{
    if (row < 0 || row >= m_entries.size())
        return;
    m_entries[row] = entry;
    if (m_observer.changed)
        m_observer.changed(row);
}

void TerminalEntryList::setSubItem(int row, TerminalEntry::SubItem subItem, const QString& text)
{
    // For a row outside the list this edits an empty entry, which setEntry() then discards.
    TerminalEntry e = entry(row);
    e.setSubItem(subItem, text);
    setEntry(row, e);
}

void TerminalEntryList::setChecked(int row, bool checked)
{
    TerminalEntry e = entry(row);
    e.checked = checked;
    setEntry(row, e);
}

void TerminalEntryList::append(const TerminalEntry& entry)
{
    // The new entry's row is the size before the append: 3 when three entries exist. Both observer
    // calls get that number.
    const int row = int(m_entries.size());
    if (m_observer.aboutToAppend)
        m_observer.aboutToAppend(row);
    m_entries.append(entry);
    if (m_observer.appended)
        m_observer.appended(row);
}

void TerminalEntryList::remove(int row)
{
    if (row < 0 || row >= m_entries.size())
        return;
    if (m_observer.aboutToRemove)
        m_observer.aboutToRemove(row);
    m_entries.removeAt(row);
    if (m_observer.removed)
        m_observer.removed(row);
}

int TerminalEntryList::firstCheckedRow() const
{
    for (int i = 0; i < m_entries.size(); ++i)
        if (m_entries.at(i).checked)
            return i;
    return -1;
}
