/*
 * Carries one request and its reply over a USB drive, a TCP connection made from here, or a
 * connection that the server accepted. OpenTerminal fixes the mode and obtains the channel,
 * TerminalTransact dispatches on that mode, and CloseTerminal gives the channel up. USB and
 * outgoing TCP read their reply directly. On an accepted connection a server thread delivers it
 * through the peer's fields, which replyMutex guards and replyChanged signals.
 */
#include "TerminalLink.h"

#include "CommLog.h"
#include "FrameReaders.h"
#include "PeerServer.h"
#include "Socket.h"
#include "XDisk.h"

#include <chrono>
#include <cstring>
#include <thread>

using namespace TerminalFrame;

TerminalLink::TerminalLink(CommLog& log, ScsiDriveProvider* drives, PeerServer* server, TerminalLinkSettings settings)
    : m_log(log), m_drives(drives), m_server(server), m_settings(settings)
{
}

TerminalLink::~TerminalLink()
{
    CloseTerminal();
}

void TerminalLink::pump() const
{
    if (m_pump)
        m_pump();
}

bool TerminalLink::OpenTerminal()
{
    CloseTerminal();
    // Exchanges follow this copy, so changing CurrentTerminal.LinkMode has no effect on an open
    // link until it is opened again.
    m_openMode = CurrentTerminal.LinkMode;
    switch (CurrentTerminal.LinkMode) {
    case lmUsb:
        if (m_drives)
            m_usb = XDisk::OpenFirstUsbDevice(*m_drives, m_settings.usbTimeoutMs);
        m_open = m_usb != nullptr;
        if (m_open)
            CurrentTerminal.Connected = true;
        return m_open;
    case lmLanServer:
        m_client = TerminalSocket::Connect(CurrentTerminal.IpAddress, m_settings.lanPort, m_settings.connectTimeoutMs,
                                           m_pump);
        m_open = m_client >= 0;
        CurrentTerminal.Connected = m_open;
        return m_open;
    case lmLanClient:
        // Nothing is dialled here: the terminal must already be connected to the server, and it is
        // looked up by its ID as decimal text.
        m_reply = m_server ? m_server->findPeer(QString::number(CurrentTerminal.TerminalId)) : nullptr;
        if (m_server)
            m_server->setReplyPeer(m_reply);
        m_open = m_reply != nullptr;
        return m_open;
    default:
        // An unknown link mode opens nothing; every exchange on it fails.
        m_open = true;
        CurrentTerminal.Connected = true;
        return true;
    }
}

void TerminalLink::CloseTerminal()
{
    m_usb.reset();
    TerminalSocket::Close(m_client);
    // The server's reply peer is cleared only while it is still ours, so a different one named
    // since then stays in place.
    if (m_reply && m_server && m_server->isReplyPeer(m_reply.get()))
        m_server->setReplyPeer(nullptr);
    m_reply.reset();
    m_open = false;
    m_openMode = -1;
}

bool TerminalLink::TerminalTransact(const std::uint8_t* request, int requestLength, FrameBuffer& reply,
                                    int* replyLength)
{
    int length = 0;
    bool ok = false;
    if (m_open && requestLength > 0 && requestLength <= FrameBufferSize) {
        switch (m_openMode) {
        case lmUsb: ok = TransactUsb(request, requestLength, reply, length); break;
        case lmLanServer: ok = TransactLanServer(request, requestLength, reply, length); break;
        case lmLanClient: ok = TransactLanClient(request, requestLength, reply, length); break;
        default: break;
        }
    }
    // A failed exchange reports length 0, even if the mode's routine had already set one.
    if (replyLength)
        *replyLength = ok ? length : 0;
    return ok;
}

bool TerminalLink::logRequest(const std::uint8_t* request, int length)
{
    // With the log off this succeeds; with it on, a failed write stops the exchange before
    // anything is sent.
    return !m_log.enabled() || m_log.writeRequest(request, length);
}

bool TerminalLink::TransactUsb(const std::uint8_t* request, int requestLength, FrameBuffer& reply, int& length)
{
    if (!m_usb || !logRequest(request, requestLength))
        return false;
    // A write that did not arrive fails here rather than in the read that follows.
    if (!XDisk::ScsiWriteBlock(*m_usb, requestLength, request, m_settings.usbTimeoutMs))
        return false;
    // Cleared so that the remains of an earlier reply cannot pass for this one should the read
    // fill only part of the block.
    reply.fill(0);
    if (!XDisk::ScsiReadBlock(*m_usb, FrameBufferSize, reply.data(), m_settings.usbTimeoutMs))
        return false;
    // The block holds the reply from its first byte on; the checks are those of every link.
    ReplyScanner scanner;
    scanner.push(reply.data(), FrameBufferSize);
    const int size = scanner.next();
    // An unsolicited frame answers no request, so it fails the exchange; the rest of the block is
    // not searched.
    if (size == 0 || scanner.frame()[5] == rspUnsolicited)
        return false;
    if (m_log.enabled() && !m_log.writeReply(scanner.frame(), size))
        return false;
    // The caller expects the start byte at index 0, wherever in the block the scanner found the
    // frame.
    std::memmove(reply.data(), scanner.frame(), static_cast<std::size_t>(size));
    length = size;
    return true;
}

bool TerminalLink::TransactLanServer(const std::uint8_t* request, int requestLength, FrameBuffer& reply, int& length)
{
    if (m_client < 0 || !logRequest(request, requestLength))
        return false;
    // Whatever came while no exchange waited (a late reply, noise) belongs to no request.
    TerminalSocket::DiscardPending(m_client);
    if (!TerminalSocket::SendAll(m_client, request, requestLength))
        return false;

    // A fresh reader for each exchange, so no half-read frame is carried over from the one before.
    LanReplyReader reader;
    reader.onFrameComplete = m_pump;
    for (;;) {
        std::uint8_t byte = 0;
        // The timeout starts anew for each byte, so it limits the gaps between bytes and not the
        // length of the whole reply.
        if (TerminalSocket::ReadByte(m_client, byte, m_settings.readTimeoutMs, m_pump) != TerminalSocket::ReadStatus::Ok)
            return false;
        if (reader.feed(byte) == LanReplyReader::Step::Reply)
            break;
    }
    if (m_log.enabled() && !m_log.writeReply(reader.frame(), reader.size()))
        return false;
    std::memcpy(reply.data(), reader.frame(), static_cast<std::size_t>(reader.size()));
    length = reader.size();
    return true;
}

bool TerminalLink::TransactLanClient(const std::uint8_t* request, int requestLength, FrameBuffer& reply, int& length)
{
    // Only the connection the server still names as ReplyPeer may carry this exchange.
    const std::shared_ptr<TTerminalPeer> peer = m_reply;
    // The local shared_ptr keeps the peer's mutex and buffer alive even if the pump closes this
    // link during the wait.
    if (!peer || !m_server || !m_server->isReplyPeer(peer.get()))
        return false;
    if (!logRequest(request, requestLength))
        return false;
    // The flags are set before the request goes out, because the reply can arrive on the server
    // thread before send returns.
    std::unique_lock<std::mutex> lock(peer->replyMutex);
    peer->Ready = false;
    peer->Waiting = true;
    peer->DiscardPartial = true; // a frame left half-read belongs to no exchange of ours
    lock.unlock();
    // The failure exits from here on go through this. It takes the lock itself, so it must be
    // called with the lock released; locking a unique_lock twice throws. Withdrawing the wait and
    // notifying lets any thread blocked on replyChanged look at the flags again.
    const auto closeWait = [&] {
        lock.lock();
        peer->Ready = false;
        peer->Waiting = false;
        peer->DiscardPartial = true;
        peer->replyChanged.notify_all();
        return false;
    };
    if (!peer->send(request, requestLength))
        return closeWait();

    // The server thread wakes this wait the moment the reply is handed over; between slices the
    // window gets its messages.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(m_settings.replyWaitMs);
    // At least 1 ms, so a setting of 0 cannot turn the wait into a busy loop.
    const auto slice = std::chrono::milliseconds(std::max(1, m_settings.pumpSliceMs));
    lock.lock();
    while (!peer->Ready) {
        const auto now = std::chrono::steady_clock::now();
        if (now >= deadline) {
            lock.unlock();
            return closeWait();
        }
        // Waits for the shorter of the two: with a 20 ms slice and 5 ms to the deadline, 5 ms. An
        // early wake-up without a reply just goes round the loop again.
        peer->replyChanged.wait_for(lock, std::min<std::chrono::steady_clock::duration>(slice, deadline - now));
        if (peer->Ready)
            break;
        // The pump runs without the mutex, so the server thread can hand the reply over meanwhile;
        // the loop condition then finds Ready set.
        lock.unlock();
        pump();
        if (!m_server->isReplyPeer(peer.get())) // the connection closed meanwhile
            return closeWait();
        lock.lock();
    }
    // Limits the copy to the 600 bytes that the reply buffer holds.
    const int received = std::min(peer->Received, FrameBufferSize);
    std::memcpy(reply.data(), peer->Frame.data(), static_cast<std::size_t>(received));
    length = received;
    // The flags drop only after the copy, while the lock is still held, so Frame is not given up
    // before its bytes are taken.
    peer->Ready = false;
    peer->Waiting = false;
    peer->replyChanged.notify_all();
    return true;
}
