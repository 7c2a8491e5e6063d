#pragma once

#include "Listener.h"
#include "TerminalEmulator.h"

#include <QString>

#include <atomic>
#include <list>
#include <memory>
#include <mutex>
#include <thread>

// One TCP connection of an emulated terminal: reads requests and answers them until the PC
// closes it, a Disconnect fault drops it, or it is closed.
class SimSession
{
public:
    SimSession(int fd, TerminalEmulator& emulator);
    ~SimSession();
    bool send(const QByteArray& bytes);
    void close();
    bool finished() const { return m_finished; }

private:
    void run();

    int m_fd;
    TerminalEmulator& m_emulator;
    std::mutex m_writeMutex;
    std::atomic<bool> m_stop {false};
    std::atomic<bool> m_finished {false};
    std::thread m_thread;
};

// A terminal in server mode: it listens, the PC connects.
class SimLanServerTerminal
{
public:
    explicit SimLanServerTerminal(TerminalEmulator& emulator) : m_emulator(emulator) {}
    ~SimLanServerTerminal() { stop(); }
    // Port 0 takes a free one.
    bool listen(std::uint16_t port = 0, const QString& address = QStringLiteral("127.0.0.1"));
    std::uint16_t port() const { return m_listener.port(); }
    void stop();
    // Unasked bytes to every open connection.
    void sendToAll(const QByteArray& bytes);
    int acceptedCount() const { return m_accepted; }

private:
    TerminalEmulator& m_emulator;
    std::atomic<int> m_accepted {0};
    std::mutex m_mutex;
    std::list<std::unique_ptr<SimSession>> m_sessions;
    Listener m_listener; // last: its thread stops before the sessions go
};

// A terminal in client mode: it connects to the PC's server and answers what comes.
class SimLanClientTerminal
{
public:
    explicit SimLanClientTerminal(TerminalEmulator& emulator) : m_emulator(emulator) {}
    ~SimLanClientTerminal() { disconnect(); }
    bool connectTo(const QString& host, std::uint16_t port, int timeoutMs = 3000);
    void disconnect();
    bool isConnected() const { return m_session && !m_session->finished(); }
    // Unasked bytes (an unsolicited frame, a late reply, a repeated ID answer).
    bool sendRaw(const QByteArray& bytes);

private:
    TerminalEmulator& m_emulator;
    std::unique_ptr<SimSession> m_session;
};
