#include "Listener.h"

#include "Socket.h"

#include <poll.h>
#include <sys/socket.h>

Listener::~Listener()
{
    stop();
}

bool Listener::start(const QString& address, std::uint16_t port, int backlog, Accepted accepted)
{
    if (m_fd >= 0)
        return true;
    std::uint16_t bound = 0;
    const int fd = TerminalSocket::Listen(address, port, backlog, &bound);
    if (fd < 0)
        return false;
    m_port = bound;
    m_fd = fd;
    m_accepted = std::move(accepted);
    m_stop = false;
    m_thread = std::thread(&Listener::acceptLoop, this);
    return true;
}

void Listener::stop()
{
    m_stop = true;
    if (m_thread.joinable())
        m_thread.join();
    TerminalSocket::Close(m_fd);
}

void Listener::acceptLoop()
{
    while (!m_stop) {
        // A short wait, so a stop is seen within 50 ms.
        pollfd p {m_fd, POLLIN, 0};
        if (::poll(&p, 1, 50) <= 0)
            continue;
        const int fd = ::accept4(m_fd, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd >= 0)
            m_accepted(fd);
    }
}
