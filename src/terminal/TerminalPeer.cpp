/*
 * Serialises writes, shutdown and close on one connection's descriptor under ioMutex, so that none
 * of them runs while another is using or closing it.
 */
#include "TerminalPeer.h"

#include "Socket.h"

#include <sys/socket.h>

bool TTerminalPeer::send(const std::uint8_t* bytes, int count)
{
    std::lock_guard<std::mutex> lock(ioMutex);
    return TerminalSocket::SendAll(m_fd, bytes, count);
}

void TTerminalPeer::shutdown()
{
    std::lock_guard<std::mutex> lock(ioMutex);
    if (m_fd >= 0)
        ::shutdown(m_fd, SHUT_RDWR);
}

void TTerminalPeer::closeSocket()
{
    std::lock_guard<std::mutex> lock(ioMutex);
    TerminalSocket::Close(m_fd);
}
