/*
 * Feeds arbitrary bytes to the reply parsers and to a live loopback server, and aborts the process
 * when a result breaks a promise. FuzzFrameParsers sends the same input through three readers,
 * each starting fresh. FuzzPeerServer keeps one server for all calls, so every call must end with
 * its connections gone and the marks taken, or its leftovers would affect the next input.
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
#include <memory>
#include <thread>
#include <vector>

using namespace TerminalFrame;

namespace {

// Unlike assert, this also works in builds with NDEBUG. The abort is what makes libFuzzer report
// and keep the input.
void require(bool condition, const char* what)
{
    if (!condition) {
        std::fprintf(stderr, "broken promise: %s\n", what);
        std::abort();
    }
}

// The condition is tested before the time, so one that already holds returns true without
// sleeping.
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

} // namespace

void FuzzFrameParsers(const std::uint8_t* data, std::size_t size)
{
    LanReplyReader reader;
    for (std::size_t i = 0; i < size; ++i) {
        const auto step = reader.feed(data[i]);
        if (step == LanReplyReader::Step::Reply) {
            require(reader.size() >= ReplyHeaderSize + 2 && reader.size() <= FrameBufferSize, "reply size");
            require(ReplyFrameSize(reader.frame()) == reader.size(), "reply size from header");
            require(FrameChecksumOk(reader.frame(), reader.size()), "reply checksum");
            // The reader must pass over unsolicited frames itself; a caller waiting for a reply
            // would otherwise take one as its answer.
            require(reader.frame()[5] != rspUnsolicited, "unsolicited frame taken");
            Reply reply;
            require(ParseReply(reader.frame(), reader.size(), reply), "checked reply splits");
            reader.reset();
        }
    }

    // Chunk sizes come from the input itself so splits vary.
    const int chunk = size > 0 ? 1 + data[0] % 64 : 1;
    PeerFrameAssembler assembler;
    for (std::size_t i = 0; i < size; i += std::size_t(chunk)) {
        // The last chunk may be shorter. A first byte of 200 gives chunks of 1 + 200 % 64 = 9, so
        // 20 bytes arrive as 9, 9 and 2.
        const int n = int(std::min<std::size_t>(std::size_t(chunk), size - i));
        assembler.feed(data + i, n, [](const std::uint8_t* frame, int frameSize) {
            require(frameSize >= ReplyHeaderSize + 2 && frameSize <= FrameBufferSize, "assembled size");
            require(frame[0] == StartByte, "assembled start byte");
            require(ReplyFrameSize(frame) == frameSize, "assembled size from header");
        });
        // The count stays below the buffer size after each chunk, so there is always room for the
        // next byte.
        require(assembler.received() >= 0 && assembler.received() < FrameBufferSize, "assembler count");
    }

    Reply reply;
    // The input is passed on unframed, so a refusal is fine. An accepted reply must not claim more
    // data than was given.
    if (ParseReply(data, int(std::min<std::size_t>(size, 100000)), reply))
        require(reply.data.size() + ReplyHeaderSize + 2 <= int(size), "split within what arrived");
}

void FuzzPeerServer(const std::uint8_t* data, std::size_t size)
{
    // The server is built last and so destroyed first, while the clock and log it uses still
    // exist.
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
    // The first byte only sets the number of connections. With 12 bytes and 3 connections the part
    // is 11 / 3 = 3, and the last connection takes the remainder: 3, 3 and 5.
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
        // The result is not checked, so a connection that ends early does not count as a broken
        // promise.
        TerminalSocket::SendAll(fds[std::size_t(c)], data + from, int(count));
    }
    // Closing starts only after all parts are sent, so the connections are open side by side.
    for (int& fd : fds)
        TerminalSocket::Close(fd);
    // Threads end some time after the close, so the peer list is checked only once none is left.
    require(waitUntil([] { return server->liveConnectionThreads() == 0; }, 5000), "connection threads end");
    require(server->peerCount() == 0, "closed connections leave the list");
    server->takeMarks();
}
