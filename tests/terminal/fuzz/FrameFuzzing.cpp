/*
 * Runs arbitrary bytes through the reply parsers and through a live server, and aborts as soon as
 * a stated promise fails. The parser run gives the same input to a byte-wise reader, a chunked
 * scanner and a one-shot split, and also builds a valid reply of its own to hide behind noise. The
 * server run keeps one server alive between calls, so a call that opens connections must see them
 * all gone before it returns.
 */
#include "FrameFuzzing.h"

#include "CommLog.h"
#include "FrameReaders.h"
#include "PeerServer.h"
#include "Socket.h"
#include "TerminalFrame.h"

#include "Clock.h"

#include <QElapsedTimer>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <thread>
#include <vector>

using namespace TerminalFrame;

namespace {

// Aborts rather than using assert, so the checks also hold in builds with NDEBUG, and libFuzzer
// takes the abort as a crash and keeps the input.
void require(bool condition, const char* what)
{
    if (!condition) {
        std::fprintf(stderr, "broken promise: %s\n", what);
        std::abort();
    }
}

// Polls about once a millisecond. The condition is tested before the clock, so it is evaluated at
// least once even with a time-out of 0.
bool waitUntil(const std::function<bool()>& done, int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > timeoutMs)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// The size bounds come first because the later checks read the header and the checksum at places
// that depend on the size.
void requireChecked(const std::uint8_t* frame, int size, const char* what)
{
    require(size >= ReplyHeaderSize + 2 && size <= FrameBufferSize, what);
    require(frame[0] == StartByte, what);
    require(ReplyFrameSize(frame) == size, what);
    require(FrameChecksumOk(frame, size), what);
}

} // namespace

void FuzzFrameParsers(const std::uint8_t* data, std::size_t size)
{
    // Byte by byte, as the PC's TCP client reads a reply.
    LanReplyReader reader;
    for (std::size_t i = 0; i < size; ++i) {
        if (reader.feed(data[i]) == LanReplyReader::Step::Reply) {
            requireChecked(reader.frame(), reader.size(), "byte-wise reply checked");
            // Byte 5 is the reply code, after the start byte and the four ID bytes.
            require(reader.frame()[5] != rspUnsolicited, "unsolicited frame taken");
            Reply reply;
            require(ParseReply(reader.frame(), reader.size(), reply), "checked reply splits");
        }
    }

    // In chunks, as a server connection reads; chunk sizes come from the input so splits vary.
    const int chunk = size > 0 ? 1 + data[0] % 64 : 1;
    ReplyScanner scanner;
    for (std::size_t i = 0; i < size; i += std::size_t(chunk)) {
        const int n = int(std::min<std::size_t>(std::size_t(chunk), size - i));
        scanner.feed(data + i, n, [](const std::uint8_t* frame, int frameSize) {
            requireChecked(frame, frameSize, "chunked frame checked");
        });
        // Checked after every chunk: a scanner left with a full buffer would have no room for the
        // byte that completes or refutes a frame.
        require(scanner.held() >= 0 && scanner.held() < FrameBufferSize, "scanner holds less than a buffer");
    }

    // Noise without a start byte, or one stray start byte, in front of a reply costs nothing
    // (unless the stray byte and the reply's first bytes themselves make a checked frame).
    const QByteArray reply = BuildReply(0x01020304, size > 0 ? data[0] : 0xC0, size > 1 ? data[1] : 0,
                                        QByteArray(reinterpret_cast<const char*>(data),
                                                   int(std::min<std::size_t>(size, MaxReplyData))));
    QByteArray noise;
    for (std::size_t i = 0; i < std::min<std::size_t>(size, 64); ++i)
        if (data[i] != StartByte)
            noise.append(char(data[i]));
    for (const QByteArray& front : {noise, QByteArray(1, char(StartByte))}) {
        const QByteArray stream = front + reply;
        const auto* bytes = reinterpret_cast<const std::uint8_t*>(stream.constData());
        // The stream is pushed in one piece, so it must fit the buffer. If it already makes a
        // checked frame from its first byte, that frame rightly wins and the case says nothing
        // about noise.
        if (int(stream.size()) > FrameBufferSize || CheckedFrameSize(bytes, int(stream.size())) > 0)
            continue;
        ReplyScanner whole;
        whole.push(bytes, int(stream.size()));
        const int found = whole.next();
        require(found == int(reply.size()), "reply behind noise found");
        require(std::memcmp(whole.frame(), reply.constData(), std::size_t(found)) == 0, "reply behind noise intact");
    }

    Reply parsed;
    if (ParseReply(data, int(std::min<std::size_t>(size, 100000)), parsed))
        require(parsed.data.size() + ReplyHeaderSize + 2 <= int(size), "split within what arrived");
}

void FuzzPeerServer(const std::uint8_t* data, std::size_t size)
{
    // Static locals are destroyed in reverse order, so the server goes before the log and the
    // clock it was given.
    static FixedClock clock(QDateTime(QDate(2024, 3, 5), QTime(10, 0), Qt::UTC));
    static CommLog log(QString(), clock);
    static std::unique_ptr<PeerServer> server;
    if (!server) {
        server = std::make_unique<PeerServer>(clock, log);
        PeerServer::Settings s;
        s.port = 0;
        s.listenAddress = QStringLiteral("127.0.0.1");
        s.queryDelayMs = 0;
        require(server->start(s), "server listens");
        server->setRegistry({{"1", "1"}, {"2", "2"}, {"3", "3"}, {"4", "4"}, {"5", "16777216"}});
    }
    if (size == 0)
        return;
    const int connections = 1 + data[0] % 4;
    // The last connection also takes the remainder: 12 bytes with data[0] = 2 give 3 connections
    // and parts of 11 / 3 = 3, sent as 3, 3 and 5 bytes. With a single byte every part is empty.
    const std::size_t part = (size - 1) / std::size_t(connections);
    std::vector<int> fds;
    for (int c = 0; c < connections; ++c) {
        const int fd = TerminalSocket::Connect(QStringLiteral("127.0.0.1"), server->port(), 2000);
        require(fd >= 0, "connects");
        // The query proves the connection's thread runs and its record is listed.
        std::uint8_t byte = 0;
        for (int i = 0; i < 10; ++i)
            require(TerminalSocket::ReadByte(fd, byte, 2000) == TerminalSocket::ReadStatus::Ok, "device-ID query");
        fds.push_back(fd);
    }
    for (int c = 0; c < connections; ++c) {
        const std::size_t from = 1 + std::size_t(c) * part;
        const std::size_t count = c == connections - 1 ? size - from : part;
        TerminalSocket::SendAll(fds[std::size_t(c)], data + from, int(count));
    }
    // All connections are closed before the wait, since the threads are expected to end on the
    // close.
    for (int& fd : fds)
        TerminalSocket::Close(fd);
    require(waitUntil([] { return server->liveConnectionThreads() == 0; }, 5000), "connection threads end");
    require(server->peerCount() == 0, "closed connections leave the list");
    server->takeMarks();
}
