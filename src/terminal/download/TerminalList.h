#pragma once

#include "TerminalEntry.h"

#include <QList>

#include <functional>

// The terminal list as the runner and the connection test see it (the program's list below, or a
// plain list in tests).
class TerminalList
{
public:
    virtual ~TerminalList() = default;
    virtual int entryCount() const = 0;
    virtual TerminalEntry entry(int row) const = 0;
    virtual void setEntry(int row, const TerminalEntry& entry) = 0;

    void markOnline(int row, bool online)
    {
        TerminalEntry e = entry(row);
        e.markOnline(online);
        setEntry(row, e);
    }
    // A line break, then each ticked entry's caption and a line break, in list order: the list
    // of the question asked before terminal work.
    QString checkedCaptions() const
    {
        QString names = QStringLiteral("\r\n");
        for (int i = 0; i < entryCount(); ++i) {
            const TerminalEntry e = entry(i);
            if (e.checked)
                names += e.caption + QStringLiteral("\r\n");
        }
        return names;
    }
    int countChecked() const
    {
        int n = 0;
        for (int i = 0; i < entryCount(); ++i)
            n += entry(i).checked ? 1 : 0;
        return n;
    }
};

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
    TerminalEntry entry(int row) const override
    {
        return row >= 0 && row < m_entries.size() ? m_entries.at(row) : TerminalEntry{};
    }
    void setEntry(int row, const TerminalEntry& entry) override
    {
        if (row < 0 || row >= m_entries.size())
            return;
        m_entries[row] = entry;
        if (m_observer.changed)
            m_observer.changed(row);
    }
    void setSubItem(int row, TerminalEntry::SubItem subItem, const QString& text)
    {
        TerminalEntry e = entry(row);
        e.setSubItem(subItem, text);
        setEntry(row, e);
    }
    void setChecked(int row, bool checked)
    {
        TerminalEntry e = entry(row);
        e.checked = checked;
        setEntry(row, e);
    }
    void append(const TerminalEntry& entry)
    {
        const int row = int(m_entries.size());
        if (m_observer.aboutToAppend)
            m_observer.aboutToAppend(row);
        m_entries.append(entry);
        if (m_observer.appended)
            m_observer.appended(row);
    }
    void remove(int row)
    {
        if (row < 0 || row >= m_entries.size())
            return;
        if (m_observer.aboutToRemove)
            m_observer.aboutToRemove(row);
        m_entries.removeAt(row);
        if (m_observer.removed)
            m_observer.removed(row);
    }

    int CountCheckedTerminals() const { return countChecked(); }
    // Row of the first ticked entry, -1 when none.
    int firstCheckedRow() const
    {
        for (int i = 0; i < m_entries.size(); ++i)
            if (m_entries.at(i).checked)
                return i;
        return -1;
    }

private:
    QList<TerminalEntry> m_entries;
    Observer m_observer;
};
