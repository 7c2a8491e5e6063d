#pragma once

#include "TerminalEntry.h"

#include <QString>

#include <cstdint>
#include <memory>

class Clock;
class CommLog;
class PeerServer;
class ScsiDriveProvider;
class TerminalLink;
class TerminalEntryList;
class TerminalListModel;

// The terminals as every page reaches them: the one link to terminals and the desk scanner
// (USB drives, LAN, the PC's server for terminals in client mode) with its communication log,
// and the terminal list with the entries' cached texts. Terminal work, enrolment and the
// terminal dialogs use the link one at a time (BusyState says who holds it).
class Terminals
{
public:
    Terminals(const QString& appDir, const Clock& clock);
    ~Terminals();
    Terminals(const Terminals&) = delete;
    Terminals& operator=(const Terminals&) = delete;

    TerminalLink& link() { return *m_link; }
    CommLog& log() { return *m_log; }
    // The terminal list, and the model the list view shows it through.
    TerminalEntryList& list() { return *m_list; }
    TerminalListModel& listModel() { return *m_listModel; }

    // The PC's server for terminals in client mode (none: nullptr). The link is built again
    // around it, keeping its settings and current terminal.
    void setPeerServer(PeerServer* server);
    PeerServer* peerServer() const { return m_server; }

    // Fills the link's current-terminal record from the entry of the row.
    void LoadCurrentTerminal(int row);
    // The entry's firmware and model texts: read from the terminal once, then kept in the entry.
    // The firmware read also sets the current terminal's wide-name flag.
    bool GetFirmwareVersionCached(int row, std::uint64_t terminalId);
    bool GetTerminalModelCached(int row, std::uint64_t terminalId);

private:
    std::unique_ptr<ScsiDriveProvider> m_drives;
    std::unique_ptr<CommLog> m_log;
    std::unique_ptr<TerminalLink> m_link;
    std::unique_ptr<TerminalEntryList> m_list;
    std::unique_ptr<TerminalListModel> m_listModel;
    PeerServer* m_server = nullptr;
};
