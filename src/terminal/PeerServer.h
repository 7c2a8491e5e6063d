#pragma once

#include "Listener.h"
#include "TerminalPeer.h"

#include <QDateTime>
#include <QString>
#include <QVector>

#include <atomic>
#include <deque>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <thread>

class Clock;
class CommLog;

// A change of the terminal list that a server thread asks the GUI thread to make.
struct PeerMark {
    enum Kind { Online, Offline };
    Kind kind = Online;
    QString terminalId;
    QString number;
    QString ip;        // the peer's address (online marks)
    QDateTime time;
};

// The PC's TCP server for terminals in client mode: one accept thread and one thread per
// connection. Each connection is asked for its device ID, bound to its terminal, and its frames
// are checked as on every link and handed to the exchange the GUI thread runs on it.
//
// Locks: FrameLock (one frame at a time over all connections) before the PeerList lock; the
// GUI thread never takes FrameLock. Marks go to a queue the GUI thread drains.
class PeerServer
{
public:
    struct Settings {
        std::uint16_t port = 5010;
        QString listenAddress;      // empty: every address
        int listenQueue = 20;
        int queryDelayMs = 10;      // pause before the device-ID query
        int stopCheckMs = 50;       // longest unseen stop while a hand-over waits
    };
    // A terminal of the registry as the server may bind it.
    struct RegistryEntry {
        QString number;
        QString terminalId;
    };

    PeerServer(const Clock& clock, CommLog& log);
    ~PeerServer();
    PeerServer(const PeerServer&) = delete;
    PeerServer& operator=(const PeerServer&) = delete;

    // False when the port cannot be bound.
    bool start(const Settings& settings);
    // Disconnects every connection and joins every thread.
    void stop();
    bool isListening() const { return m_listener.isListening(); }
    std::uint16_t port() const { return m_listener.port(); }

    // The copy of the terminal registry the server threads bind against (set by the GUI thread
    // whenever the terminal list changes).
    void setRegistry(const QVector<RegistryEntry>& entries);

    // Marks queued by the server threads; notify (if set) runs on the server thread after each
    // new mark, e.g. to post a drain call to the GUI thread.
    std::deque<PeerMark> takeMarks();
    void setMarkNotifier(std::function<void()> notify);

    // GUI-side lookups, under the PeerList lock.
    std::shared_ptr<TTerminalPeer> findPeer(const QString& terminalId) const;
    QVector<std::shared_ptr<TTerminalPeer>> peers() const;
    int peerCount() const;

    // The connection the open client-mode link uses, or none.
    void setReplyPeer(std::shared_ptr<TTerminalPeer> peer);
    std::shared_ptr<TTerminalPeer> replyPeer() const;
    bool isReplyPeer(const TTerminalPeer* peer) const;

    // Connection threads still running (tests check nothing leaks).
    int liveConnectionThreads() const { return m_liveThreads.load(); }

private:
    struct Connection {
        std::shared_ptr<TTerminalPeer> peer;
        std::thread thread;
        std::atomic<bool> done {false};
    };

    // A new connection (on the accept thread): its record and its own thread.
    void accepted(int fd);
    void serveConnection(Connection* connection);
    void serverConnect(const std::shared_ptr<TTerminalPeer>& peer);
    void processPeerFrame(const std::shared_ptr<TTerminalPeer>& peer, const std::uint8_t* frame, int size);
    void serverDisconnect(const std::shared_ptr<TTerminalPeer>& peer);
    void bindDeviceId(const std::shared_ptr<TTerminalPeer>& peer, std::uint32_t id);
    void handOver(TTerminalPeer& peer, const std::uint8_t* frame, int size);
    void queueMark(PeerMark mark);
    void reapFinished();

    const Clock& m_clock;
    CommLog& m_log;
    Settings m_settings;
    std::atomic<bool> m_stopping {false};
    Listener m_listener;

    std::mutex m_connectionsMutex;
    std::list<Connection> m_connections;
    std::atomic<int> m_liveThreads {0};

    std::mutex m_frameLock;                 // FrameLock
    mutable std::mutex m_peerListLock;      // PeerList lock
    QVector<std::shared_ptr<TTerminalPeer>> m_peerList;
    std::shared_ptr<TTerminalPeer> m_replyPeer;

    mutable std::mutex m_registryMutex;
    QVector<RegistryEntry> m_registry;

    std::mutex m_marksMutex;
    std::deque<PeerMark> m_marks;
    std::function<void()> m_notify;
};
