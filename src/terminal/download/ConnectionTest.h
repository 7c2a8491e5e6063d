#pragma once

#include <QDateTime>
#include <QString>

#include <functional>

class TerminalLink;
class TerminalList;

// Tests every entry of the list, ticked or not: opens its link, reads its model (always from the
// terminal), sets its clock to `now()` and closes the link. An entry that cannot be opened goes
// offline; one whose model arrived goes online; one that opened without a model keeps its mark.
// Returns the number of entries whose model arrived.
int TestAllTerminals(TerminalLink& link, TerminalList& list, const std::function<QDateTime()>& now,
                     const std::function<void()>& pump = {});

// The connection button's image and caption for `online` of `total` entries.
struct ConnectionSummary {
    int image = 6;
    QString caption;
};
constexpr int ConnectedImage = 13;
constexpr int NotConnectedImage = 6;
ConnectionSummary SummarizeConnections(int online, int total, const QString& connected, const QString& notConnected,
                                       const QString& noDevice);
// Entries whose online column says "1".
int CountOnlineEntries(const TerminalList& list);
