/*
 * Opens, uses and closes the TCP sockets of the terminal links while a caller's pump keeps running
 * during waits. Connect and ReadByte turn their timeout into a steady-clock deadline and wait in
 * waitFor, which alternates short polls with pump calls. Connect hands back a blocking descriptor,
 * so ReadByte polls before it receives and DiscardPending asks for no waiting on each call.
 * Descriptors are plain ints owned by the caller, with -1 for none.
 */
#include "Socket.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace TerminalSocket {

namespace {

using SteadyClock = std::chrono::steady_clock;

// How long one wait lasts before the pump runs again.
constexpr int kSliceMs = 20;

int remainingMs(SteadyClock::time_point deadline)
{
    // The cast cuts off fractions, so 0.9 ms left becomes 0 and the next poll only checks without
    // waiting.
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - SteadyClock::now()).count();
    // A passed deadline gives a negative count, which poll would take as "wait without limit",
    // hence the 0.
    return left > 0 ? int(left) : 0;
}

// Waits for events on fd until the deadline, pumping between slices; the poll result.
int waitFor(int fd, short events, SteadyClock::time_point deadline, const Pump& pump, short& revents)
{
    for (;;) {
        const int left = remainingMs(deadline);
        pollfd p {fd, events, 0};
        // With a pump, 50 ms are waited as slices of 20, 20 and at most 10; without one, a single
        // poll covers the whole rest.
        const int slice = pump ? std::min(left, kSliceMs) : left;
        const int rc = ::poll(&p, 1, slice);
        // The remaining time is worked out again from the deadline, so signals cannot lengthen the
        // wait.
        if (rc < 0 && errno == EINTR)
            continue;
        // Both an event and a poll error leave here; the caller tells them apart by the sign.
        if (rc != 0) {
            revents = p.revents;
            return rc;
        }
        // This slice covered all the time that was left, so the wait is over and the pump is not
        // run again.
        if (left <= slice)
            return 0;
        if (pump)
            pump();
    }
}

} // namespace

int Connect(const QString& host, std::uint16_t port, int timeoutMs, const Pump& pump)
{
    // Only a full address: "0" or "0.0.0.0" would reach this PC itself.
    const QByteArray text = host.trimmed().toLatin1();
    // One buffer large enough for both families; v4 and v6 are two views of the same bytes, and
    // the family set below says which one counts.
    sockaddr_storage address {};
    socklen_t addressLength = 0;
    auto* v4 = reinterpret_cast<sockaddr_in*>(&address);
    auto* v6 = reinterpret_cast<sockaddr_in6*>(&address);
    // inet_pton reads numeric addresses only, so a host name or a short form such as "10.1" ends
    // in the -1 below without any lookup.
    if (::inet_pton(AF_INET, text.constData(), &v4->sin_addr) == 1 && v4->sin_addr.s_addr != htonl(INADDR_ANY)) {
        v4->sin_family = AF_INET;
        v4->sin_port = htons(port);
        addressLength = sizeof *v4;
    } else if (::inet_pton(AF_INET6, text.constData(), &v6->sin6_addr) == 1
               && !IN6_IS_ADDR_UNSPECIFIED(&v6->sin6_addr)) {
        v6->sin6_family = AF_INET6;
        v6->sin6_port = htons(port);
        addressLength = sizeof *v6;
    } else {
        return -1;
    }

    const auto deadline = SteadyClock::now() + std::chrono::milliseconds(timeoutMs);
    // Non-blocking, so connect returns at once and timeoutMs, not the system's own connect
    // timeout, limits the wait.
    int fd = ::socket(address.ss_family, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd >= 0) {
        int rc = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), addressLength);
        // The handshake is still running; rc stays -1 unless the checks below prove that it
        // succeeded.
        if (rc < 0 && errno == EINPROGRESS) {
            short revents = 0;
            rc = -1;
            if (waitFor(fd, POLLOUT, deadline, pump, revents) > 0) {
                int error = 0;
                socklen_t len = sizeof error;
                // A refused connection also wakes the poll, so only SO_ERROR being 0 means
                // connected.
                if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &len) == 0 && error == 0)
                    rc = 0;
            }
        }
        // Close also sets fd to -1, which skips the mode change below and becomes the failure
        // result.
        if (rc != 0)
            Close(fd);
    }
    if (fd >= 0) {
        // Blocking from here on; reads wait through poll.
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    }
    return fd;
}

bool SendAll(int fd, const std::uint8_t* bytes, int count)
{
    if (fd < 0)
        return false;
    int sent = 0;
    while (sent < count) {
        // MSG_NOSIGNAL turns a closed peer into an error return instead of a SIGPIPE that would
        // end the process. One call may take only part: if 60 of 100 bytes go out, the next round
        // sends 40 from offset 60.
        const ssize_t n = ::send(fd, bytes + sent, static_cast<std::size_t>(count - sent), MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        sent += int(n);
    }
    return true;
}

ReadStatus ReadByte(int fd, std::uint8_t& byte, int timeoutMs, const Pump& pump)
{
    if (fd < 0)
        return ReadStatus::Closed;
    const auto deadline = SteadyClock::now() + std::chrono::milliseconds(timeoutMs);
    short revents = 0;
    const int rc = waitFor(fd, POLLIN, deadline, pump, revents);
    if (rc == 0)
        return ReadStatus::Timeout;
    if (rc < 0)
        return ReadStatus::Error;
    // poll also reports a hang-up or a socket error as an event, so recv decides between a byte,
    // an orderly close (0) and an error.
    for (;;) {
        const ssize_t n = ::recv(fd, &byte, 1, 0);
        if (n == 1)
            return ReadStatus::Ok;
        if (n == 0)
            return ReadStatus::Closed;
        if (errno != EINTR)
            return ReadStatus::Error;
    }
}

void DiscardPending(int fd)
{
    // Bounded, so a peer that never stops sending cannot hold the caller here.
    std::uint8_t bytes[1024];
    // At most 64 rounds of 1024 bytes, so no more than 65536 bytes are dropped; a negative fd
    // skips the loop.
    for (int round = 0; fd >= 0 && round < 64; ++round) {
        const ssize_t n = ::recv(fd, bytes, sizeof bytes, MSG_DONTWAIT);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return; // nothing more, closed, or an error the next read reports
    }
}

void Close(int& fd)
{
    // Since fd is the caller's own variable and ends as -1, closing it a second time does nothing.
    if (fd >= 0)
        ::close(fd);
    fd = -1;
}

QString PeerAddress(int fd)
{
    sockaddr_storage addr {};
    socklen_t len = sizeof addr;
    if (::getpeername(fd, reinterpret_cast<sockaddr*>(&addr), &len) != 0)
        return {};
    char text[INET6_ADDRSTRLEN] {};
    if (addr.ss_family == AF_INET)
        ::inet_ntop(AF_INET, &reinterpret_cast<sockaddr_in*>(&addr)->sin_addr, text, sizeof text);
    else if (addr.ss_family == AF_INET6)
        ::inet_ntop(AF_INET6, &reinterpret_cast<sockaddr_in6*>(&addr)->sin6_addr, text, sizeof text);
    return QString::fromLatin1(text).left(20);
}

int Listen(const QString& address, std::uint16_t port, int backlog, std::uint16_t* boundPort)
{
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    // SO_REUSEADDR lets the port be bound again while connections of an earlier run still linger
    // in TIME_WAIT.
    const int on = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in addr {};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(port);
    addr.sin_addr.s_addr = htonl(INADDR_ANY);
    // The steps run in order and stop at the first failure: a bad address text never reaches bind,
    // and a failed bind never reaches listen.
    if ((!address.isEmpty() && ::inet_pton(AF_INET, address.toLatin1().constData(), &addr.sin_addr) != 1)
        || ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(fd, backlog) != 0) {
        ::close(fd);
        return -1;
    }
    // With port 0 the system chooses the port during bind, so the real number has to be read back
    // from the socket.
    socklen_t len = sizeof addr;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    if (boundPort)
        *boundPort = ntohs(addr.sin_port);
    return fd;
}

} // namespace TerminalSocket
