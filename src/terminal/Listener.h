#pragma once

#include <QString>

#include <atomic>
#include <cstdint>
#include <functional>
#include <thread>

// A listening IPv4 socket with its accept thread: every connection that arrives is handed to
// the callback (on the accept thread) until stop().
class Listener
{
public:
    using Accepted = std::function<void(int fd)>;

    Listener() = default;
    ~Listener();
    Listener(const Listener&) = delete;
    Listener& operator=(const Listener&) = delete;

    // Listens on the address text (empty: every address) and port (0: a free one). False when
    // the socket cannot be bound; true at once when it already listens.
    bool start(const QString& address, std::uint16_t port, int backlog, Accepted accepted);
    // Ends the accept thread and closes the socket.
    void stop();

    bool isListening() const { return m_fd >= 0; }
    std::uint16_t port() const { return m_port; }

private:
    void acceptLoop();

    int m_fd = -1;
    std::uint16_t m_port = 0;
    std::atomic<bool> m_stop {false};
    std::thread m_thread;
    Accepted m_accepted;
};
