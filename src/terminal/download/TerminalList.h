#pragma once

#include "TerminalEntry.h"

// The terminal list as the runner and the connection test see it (the list control on the Time
// Clock page, or a plain list in tests).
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
