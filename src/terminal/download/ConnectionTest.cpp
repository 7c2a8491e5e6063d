/*
 * Checks the listed terminals one after another, writes each outcome into its row, and turns
 * online counts into a button image and caption. All rows share one link object, so each row loads
 * its own CurrentTerminal before opening and closes the link before the next row starts.
 */
#include "ConnectionTest.h"

#include "TerminalCommands.h"
#include "TerminalLink.h"
#include "TerminalList.h"

int TestAllTerminals(TerminalLink& link, TerminalList& list, const std::function<QDateTime()>& now,
                     const std::function<void()>& pump)
{
    int online = 0;
    for (int row = 0; row < list.entryCount(); ++row) {
        if (pump)
            pump();
        // The pump may run handlers that shorten the list, so the row is checked again before use.
        if (row >= list.entryCount())
            break;
        TerminalEntry e = list.entry(row);
        LoadCurrentTerminal(e, link.CurrentTerminal);
        const std::uint64_t terminalId = std::uint64_t(link.CurrentTerminal.TerminalId);
        if (!link.OpenTerminal()) {
            list.markOnline(row, false);
            continue;
        }
        if (GetTerminalModel(link, terminalId)) {
            // Read afresh, so that setEntry does not write back the copy taken before the link was
            // opened.
            e = list.entry(row);
            e.setSubItem(TerminalEntry::siModel, link.CurrentTerminal.Model);
            e.markOnline(true);
            list.setEntry(row, e);
            ++online;
        }
        SetTerminalTime(link, terminalId, now());
        link.CloseTerminal();
        link.CurrentTerminal.Connected = false;
    }
    return online;
}

ConnectionSummary SummarizeConnections(int online, int total, const QString& connected, const QString& notConnected,
                                       const QString& noDevice)
{
    ConnectionSummary s;
    if (online > 0) {
        s.image = ConnectedImage;
        // With 2 of 5 online the caption is "2/5 " followed by the connected text.
        s.caption = QString::number(online) + QLatin1Char('/') + QString::number(total) + QLatin1Char(' ') + connected;
    } else {
        s.image = NotConnectedImage;
        s.caption = total > 0 ? notConnected : noDevice;
    }
    return s;
}

int CountOnlineEntries(const TerminalList& list)
{
    int n = 0;
    for (int i = 0; i < list.entryCount(); ++i)
        n += list.entry(i).online() ? 1 : 0;
    return n;
}
