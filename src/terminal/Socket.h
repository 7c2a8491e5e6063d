#pragma once

#include <QString>

#include <cstdint>
#include <functional>

// Small POSIX socket helpers for the terminal links. The pump is called while the GUI thread
// waits, so the window keeps painting.
namespace TerminalSocket {

using Pump = std::function<void()>;

// Connects to an IPv4/IPv6 address text; -1 on failure or after timeoutMs.
int Connect(const QString& host, std::uint16_t port, int timeoutMs, const Pump& pump = {});
// Sends every byte; false on any error (a closed peer included).
bool SendAll(int fd, const std::uint8_t* bytes, int count);

enum class ReadStatus { Ok, Timeout, Closed, Error };
// Reads one byte, waiting at most timeoutMs.
ReadStatus ReadByte(int fd, std::uint8_t& byte, int timeoutMs, const Pump& pump = {});
// Drops every byte that has already arrived, without waiting.
void DiscardPending(int fd);

// A listening IPv4 socket on the address text (empty: every address) and port (0: a free one);
// -1 on failure. *boundPort receives the port it listens on.
int Listen(const QString& address, std::uint16_t port, int backlog, std::uint16_t* boundPort);

void Close(int& fd);
// The peer's address text of a connected socket.
QString PeerAddress(int fd);

} // namespace TerminalSocket
