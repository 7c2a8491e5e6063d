#include "SimLan.h"

#include "Socket.h"

#include <arpa/inet.h>
#include <cerrno>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

SimSession::SimSession(int fd, TerminalEmulator& emulator) : m_fd(fd), m_emulator(emulator)
{
    m_thread = std::thread(&SimSession::run, this);
}

SimSession::~SimSession()
{
    close();
}

void SimSession::run()
{
    RequestAssembler assembler;
    std::uint8_t bytes[1024];
    bool drop = false;
    while (!m_stop && !drop) {
        pollfd p {m_fd, POLLIN, 0};
        const int rc = ::poll(&p, 1, 50);
        if (rc == 0 || (rc < 0 && errno == EINTR))
            continue;
        const ssize_t n = rc > 0 ? ::recv(m_fd, bytes, sizeof bytes, 0) : -1;
        if (n <= 0)
            break;
        assembler.feed(bytes, int(n), [&](const QByteArray& frame) {
            // One read can bring several frames; those behind the one that led to a disconnect get
            // no answer.
            if (drop)
                return;
            const auto r = m_emulator.respond(frame);
            if (r.action == TerminalEmulator::Response::Disconnect)
                drop = true;
            else if (!r.bytes.isEmpty())
                send(r.bytes);
        });
    }
    {
        // The lock keeps the shutdown from cutting into a send on another thread. The peer sees
        // the end now, while the descriptor stays open until close().
        std::lock_guard<std::mutex> lock(m_writeMutex);
        ::shutdown(m_fd, SHUT_RDWR);
    }
    m_finished = true;
}

bool SimSession::send(const QByteArray& bytes)
{
    std::lock_guard<std::mutex> lock(m_writeMutex);
    if (m_finished)
        return false;
    return TerminalSocket::SendAll(m_fd, reinterpret_cast<const std::uint8_t*>(bytes.constData()), int(bytes.size()));
}

void SimSession::close()
{
    m_stop = true;
    // The join must come before Close, because run() uses m_fd until it ends. A session therefore
    // cannot be closed from its own thread.
    if (m_thread.joinable())
        m_thread.join();
    std::lock_guard<std::mutex> lock(m_writeMutex);
    TerminalSocket::Close(m_fd);
}

bool SimLanServerTerminal::listen(std::uint16_t port, const QString& address)
{
    return m_listener.start(address, port, 20, [this](int fd) {
        ++m_accepted;
        std::lock_guard<std::mutex> lock(m_mutex);
        m_sessions.remove_if([](const std::unique_ptr<SimSession>& s) { return s->finished(); });
        m_sessions.push_back(std::make_unique<SimSession>(fd, m_emulator));
    });
}

void SimLanServerTerminal::stop()
{
    m_listener.stop();
    std::lock_guard<std::mutex> lock(m_mutex);
    m_sessions.clear();
}

void SimLanServerTerminal::sendToAll(const QByteArray& bytes)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    for (auto& s : m_sessions)
        s->send(bytes);
}

bool SimLanClientTerminal::connectTo(const QString& host, std::uint16_t port, int timeoutMs)
{
    // The earlier session ends first, so a failed connect leaves none.
    disconnect();
    const int fd = TerminalSocket::Connect(host, port, timeoutMs);
    if (fd < 0)
        return false;
    m_session = std::make_unique<SimSession>(fd, m_emulator);
    return true;
}

void SimLanClientTerminal::disconnect()
{
    m_session.reset();
}

bool SimLanClientTerminal::sendRaw(const QByteArray& bytes)
{
    return m_session && m_session->send(bytes);
}
