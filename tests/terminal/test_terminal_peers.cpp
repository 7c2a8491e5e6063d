/*
 * Drives a PeerServer over loopback sockets, with simulated terminals that dial in to it. A new
 * connection gets the ID query, the id in its answer is looked up in the registry, and a match
 * binds the connection to that terminal. A TerminalLink in lmLanClient mode shares the server and
 * exchanges frames over the bound connection. Incoming frames are handled on server threads, so
 * the tests poll the server's state with a time limit before they assert.
 */
#include "PeerServer.h"
#include "SimLan.h"
#include "Socket.h"
#include "TerminalTestSupport.h"

#include <QElapsedTimer>

#include <map>
#include <thread>

using namespace TerminalFrame;

namespace {

// The condition is tested before the clock, so one that already holds returns true at once, and
// one that comes true during the last sleep still counts.
bool waitUntil(const std::function<bool()>& done, int timeoutMs = 3000)
{
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > timeoutMs)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

TerminalState stateWith(std::uint32_t id, const char* model = "TS-100")
{
    TerminalState s;
    s.terminalId = id;
    s.model = model;
    return s;
}

} // namespace

class PeerServerTest : public LinkFixture
{
protected:
    void SetUp() override
    {
        PeerServer::Settings s;
        // Port 0 lets the system pick a free port; the tests read the real one back through
        // server.port().
        s.port = 0;
        s.listenAddress = QStringLiteral("127.0.0.1");
        ASSERT_TRUE(server.start(s));
        // Pairs of number and terminal id: terminal 12 is number 3. The loop adds ids 100 to 159
        // as numbers 200 to 259, enough for the 48 terminals of the last test, while 99 stays
        // unknown for the unregistered case.
        QVector<PeerServer::RegistryEntry> registry {{"3", "12"}, {"4", "13"}};
        for (int i = 0; i < 60; ++i)
            registry.append({QString::number(200 + i), QString::number(100 + i)});
        server.setRegistry(registry);
        link.CurrentTerminal.LinkMode = lmLanClient;
    }
    void TearDown() override
    {
        link.CloseTerminal();
        server.stop();
        EXPECT_EQ(server.liveConnectionThreads(), 0);
    }

    // Connects a terminal and waits until the server bound that very connection.
    void connectBound(SimLanClientTerminal& terminal, std::uint32_t id)
    {
        // On a reconnect the old peer is still listed, so a non-null peer alone would end the wait
        // too early; the new one must differ from this. A failed ASSERT returns from this helper,
        // not from the calling test.
        const auto before = server.findPeer(QString::number(id));
        ASSERT_TRUE(terminal.connectTo(QStringLiteral("127.0.0.1"), server.port()));
        ASSERT_TRUE(waitUntil([&] {
            const auto now = server.findPeer(QString::number(id));
            return now && now != before;
        }));
    }

    bool openOn(std::int64_t id)
    {
        link.CurrentTerminal.TerminalId = id;
        return link.OpenTerminal();
    }

    // Taking the marks also empties the server's list, so a second call returns just what happened
    // since the first.
    std::vector<PeerMark> marks()
    {
        auto q = server.takeMarks();
        return {q.begin(), q.end()};
    }

    // Declared before the link, which is given a pointer to it: members are destroyed in reverse
    // order, so the link goes first.
    PeerServer server {clock, log};
    TerminalLink link {log, nullptr, &server, FastLinkSettings()};
};

TEST_F(PeerServerTest, NewConnectionGetsTheDeviceIdQuery)
{
    int fd = TerminalSocket::Connect(QStringLiteral("127.0.0.1"), server.port(), 1000);
    ASSERT_GE(fd, 0);
    QByteArray got;
    std::uint8_t b = 0;
    while (got.size() < 10 && TerminalSocket::ReadByte(fd, b, 1000) == TerminalSocket::ReadStatus::Ok)
        got.append(char(b));
    EXPECT_EQ(got, DeviceIdQuery());
    // Silence after the tenth byte shows that the query is a single frame. The connection counts
    // as a peer even though it is not bound.
    EXPECT_EQ(TerminalSocket::ReadByte(fd, b, 100), TerminalSocket::ReadStatus::Timeout);
    EXPECT_TRUE(waitUntil([&] { return server.peerCount() == 1; }));
    TerminalSocket::Close(fd);
    EXPECT_TRUE(waitUntil([&] { return server.peerCount() == 0; }));
    EXPECT_TRUE(marks().empty()); // never bound: no offline mark
}

TEST_F(PeerServerTest, ABusyPortFailsTheStart)
{
    PeerServer second(clock, log);
    PeerServer::Settings s;
    s.port = server.port();
    s.listenAddress = QStringLiteral("127.0.0.1");
    EXPECT_FALSE(second.start(s));
    EXPECT_FALSE(second.isListening());
}

TEST_F(PeerServerTest, BindsMarksAndCarriesAnExchange)
{
    // Switched on before the terminal connects, so that a logged ID answer would upset the count
    // of two lines below.
    log.setEnabled(true);
    std::atomic<int> notified {0};
    server.setMarkNotifier([&] { ++notified; });
    TerminalEmulator emulator(stateWith(12));
    SimLanClientTerminal terminal(emulator);
    connectBound(terminal, 12);

    auto m = marks();
    ASSERT_EQ(m.size(), 1u);
    EXPECT_EQ(m[0].kind, PeerMark::Online);
    EXPECT_EQ(m[0].terminalId, QStringLiteral("12"));
    EXPECT_EQ(m[0].number, QStringLiteral("3"));
    EXPECT_EQ(m[0].ip, QStringLiteral("127.0.0.1"));
    EXPECT_EQ(notified, 1);

    ASSERT_TRUE(openOn(12));
    QByteArray model;
    ASSERT_TRUE(readModel(link, &model));
    EXPECT_EQ(model, QByteArray("TS-100"));
    // The request line from the link, the reply line from the server thread; the ID answer is not logged.
    const QByteArray reply = ' ' + BuildReply(12, 0xC8, 0, "TS-100").toHex(' ').toUpper() + "\r\n";
    EXPECT_TRUE(logText().startsWith("10:04:59  A5 00 00 00 0C 48 00 00 "));
    EXPECT_TRUE(logText().endsWith(reply));
    EXPECT_EQ(logText().count('\n'), 2);

    link.CloseTerminal();
    EXPECT_EQ(server.replyPeer(), nullptr);
    terminal.disconnect();
    ASSERT_TRUE(waitUntil([&] { return server.peerCount() == 0; }));
    // The online mark was taken above, so the offline mark is the one left to find.
    m = marks();
    ASSERT_EQ(m.size(), 1u);
    EXPECT_EQ(m[0].kind, PeerMark::Offline);
    EXPECT_EQ(m[0].terminalId, QStringLiteral("12"));
}

// A terminal written byte by byte: the query it gets, the ID answer it gives (after some noise and
// split in two), then one exchange with the frames worked out by hand.
TEST_F(PeerServerTest, HandWrittenTerminalIsBoundByItsFourIdBytes)
{
    server.setRegistry({{"9", "16909060"}}); // 0x01020304
    int fd = TerminalSocket::Connect(QStringLiteral("127.0.0.1"), server.port(), 1000);
    ASSERT_GE(fd, 0);
    const auto readBytes = [&](int count) {
        QByteArray got;
        std::uint8_t b = 0;
        while (got.size() < count && TerminalSocket::ReadByte(fd, b, 1000) == TerminalSocket::ReadStatus::Ok)
            got.append(char(b));
        return got.toHex().toUpper();
    };
    const auto send = [&](const char* hexText) {
        const QByteArray bytes = QByteArray::fromHex(hexText);
        return TerminalSocket::SendAll(fd, reinterpret_cast<const std::uint8_t*>(bytes.constData()), int(bytes.size()));
    };
    // Start byte A5, four id bytes, code 38, two length bytes of zero and two check bytes make
    // ten.
    EXPECT_EQ(readBytes(10), QByteArray("A50000000038000093D6"));
    // 00 FF 5A is noise and the frame starts at A5. The split falls inside the id, after 01 02 03,
    // so the server has to keep the half frame until 04 B8 and the rest arrive.
    ASSERT_TRUE(send("00FF5AA5010203"));
    ASSERT_TRUE(send("04B8000000C31C"));
    ASSERT_TRUE(waitUntil([&] { return server.findPeer(QStringLiteral("16909060")) != nullptr; }));
    auto m = marks();
    ASSERT_EQ(m.size(), 1u);
    EXPECT_EQ(m[0].number, QStringLiteral("9"));

    // readModel blocks the test thread until the reply is in, so the terminal's side needs its own
    // thread. The first ten bytes it reads must be the model request, so the open may send
    // nothing. In the reply, 00 06 is the length of the six characters TS-100.
    std::thread terminal([&] {
        EXPECT_EQ(readBytes(10), QByteArray("A501020304480000E8AE"));
        EXPECT_TRUE(send("A501020304C800000654532D313030C3D8"));
    });
    ASSERT_TRUE(openOn(16909060));
    QByteArray model;
    EXPECT_TRUE(readModel(link, &model));
    terminal.join();
    EXPECT_EQ(model, QByteArray("TS-100"));
    TerminalSocket::Close(fd);
}

TEST_F(PeerServerTest, UnregisteredTerminalStaysUnbound)
{
    TerminalEmulator emulator(stateWith(99));
    SimLanClientTerminal terminal(emulator);
    ASSERT_TRUE(terminal.connectTo(QStringLiteral("127.0.0.1"), server.port()));
    // One recorded request means the ID query has arrived. That nothing gets bound cannot be
    // polled for, so a short sleep gives the server time to handle the answer.
    ASSERT_TRUE(waitUntil([&] { return emulator.state().requests.size() == 1; }));
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    EXPECT_EQ(server.peerCount(), 1);
    EXPECT_EQ(server.findPeer(QStringLiteral("99")), nullptr);
    EXPECT_TRUE(marks().empty());
    EXPECT_FALSE(openOn(99));
    EXPECT_FALSE(readModel(link));
}

TEST_F(PeerServerTest, ReconnectReplacesAndTheOldCloseLeavesTheTerminalOnline)
{
    TerminalEmulator oldSide(stateWith(12, "OLD"));
    TerminalEmulator newSide(stateWith(12, "NEW"));
    SimLanClientTerminal first(oldSide);
    SimLanClientTerminal second(newSide);
    connectBound(first, 12);
    // The same id again: the new connection takes the place of the old one, so the count stays 1
    // although the first terminal has not hung up.
    connectBound(second, 12);
    EXPECT_EQ(server.peerCount(), 1);

    // A repeated ID answer on the live connection keeps it listed and bound.
    const auto live = server.findPeer(QStringLiteral("12"));
    ASSERT_TRUE(second.sendRaw(BuildReply(12, rspDeviceId, 0)));
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(server.findPeer(QStringLiteral("12")), live);
    EXPECT_EQ(server.peerCount(), 1);

    ASSERT_TRUE(openOn(12));
    QByteArray model;
    ASSERT_TRUE(readModel(link, &model));
    EXPECT_EQ(model, QByteArray("NEW"));

    // Drops the marks of the two connects, so that the check below sees just what closing the
    // replaced connection brings.
    marks();
    first.disconnect();
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_TRUE(marks().empty());
    EXPECT_TRUE(readModel(link));
}

TEST_F(PeerServerTest, FramesForNoWaitingExchangeAreDropped)
{
    TerminalEmulator a(stateWith(12, "A"));
    TerminalEmulator b(stateWith(13, "B"));
    SimLanClientTerminal ta(a);
    SimLanClientTerminal tb(b);
    connectBound(ta, 12);
    connectBound(tb, 13);
    ASSERT_TRUE(openOn(13));

    // A's reply while the GUI waits on B is not B's.
    b.injectFault(SimFault::Stall);
    // The stalled terminal 13 keeps the link waiting, and the pump runs during that wait. The flag
    // lets one frame of terminal 12 through; a failed send is tried again on the next call.
    bool sent = false;
    link.setPump([&] {
        if (!sent)
            sent = ta.sendRaw(BuildReply(12, 0xC8, 0, "A"));
    });
    EXPECT_FALSE(readModel(link));
    EXPECT_TRUE(sent);
    link.setPump({});

    // A reply after the exchange gave up is dropped, not taken by the next exchange. The server
    // thread logs a frame before it drops it, which shows it has been handled.
    log.setEnabled(true);
    const QByteArray late = BuildReply(13, 0xC8, 0, "LATE");
    ASSERT_TRUE(tb.sendRaw(late));
    ASSERT_TRUE(waitUntil([&] { return logText().contains(late.toHex(' ').toUpper()); }));
    QByteArray model;
    ASSERT_TRUE(readModel(link, &model));
    EXPECT_EQ(model, QByteArray("B"));
}

// A fault and whether the exchange it hits still gets its reply; the exchange after it is checked
// separately.
struct ClientFaultCase {
    SimFault fault;
    bool succeeds;
};

TEST_F(PeerServerTest, FaultsOnTheClientLink)
{
    // Replies are checked as on every link: a bad checksum is dropped and the exchange times out.
    // Whatever a fault leaves half-read is dropped too: the next exchange on the same connection
    // gets its reply.
    const ClientFaultCase cases[] = {
        {SimFault::Garbage, true},      {SimFault::Unsolicited, true}, {SimFault::VoidFrame, true},
        {SimFault::StrayStart, true},   {SimFault::BadChecksum, false}, {SimFault::GarbledData, false},
        {SimFault::WrongCode, false},   {SimFault::NonZeroAck, false}, {SimFault::OverLong, false},
        {SimFault::ShortLength, false}, {SimFault::LongLength, false}, {SimFault::Truncated, false},
        {SimFault::Stall, false},       {SimFault::Disconnect, false},
    };
    TerminalEmulator emulator(stateWith(12));
    for (const ClientFaultCase& c : cases) {
        SCOPED_TRACE(FaultName(c.fault));
        // The connection is new for each fault while the emulator is shared. The last pass's peer
        // may still be listed, which connectBound allows for.
        SimLanClientTerminal terminal(emulator);
        connectBound(terminal, 12);
        ASSERT_TRUE(openOn(12));
        emulator.injectFault(c.fault);
        QElapsedTimer timer;
        timer.start();
        EXPECT_EQ(readModel(link), c.succeeds);
        EXPECT_LT(timer.elapsed(), 2000);
        // The injected fault is spent on one exchange, so the same connection must work again
        // unless the fault has cut it.
        if (c.fault != SimFault::Disconnect) {
            QByteArray model;
            EXPECT_TRUE(readModel(link, &model));
            EXPECT_EQ(model, QByteArray("TS-100"));
        }
        link.CloseTerminal();
    }
}

TEST_F(PeerServerTest, VanishedTerminalFailsTheExchange)
{
    TerminalEmulator emulator(stateWith(12));
    SimLanClientTerminal terminal(emulator);
    connectBound(terminal, 12);
    ASSERT_TRUE(openOn(12));
    terminal.disconnect();
    ASSERT_TRUE(waitUntil([&] { return server.replyPeer() == nullptr; }));
    EXPECT_FALSE(readModel(link));
}

TEST_F(PeerServerTest, ManyTerminalsConnectReconnectAndVanish)
{
    // Generous waits: on a loaded machine 48 terminals take a while to be bound; only a wrong
    // outcome counts here, not the time.
    constexpr int kWaitMs = 20000;
    constexpr int kTerminals = 48;
    std::vector<std::unique_ptr<TerminalEmulator>> emulators;
    // Sized up front so that each thread can fill its own slot without a lock; the vector must not
    // grow while they run.
    std::vector<std::unique_ptr<SimLanClientTerminal>> live(kTerminals);
    for (int i = 0; i < kTerminals; ++i)
        emulators.push_back(std::make_unique<TerminalEmulator>(stateWith(100 + i)));

    std::vector<std::thread> threads;
    std::atomic<int> failures {0};
    for (int i = 0; i < kTerminals; ++i) {
        threads.emplace_back([&, i] {
            const QString id = QString::number(100 + i);
            auto first = std::make_unique<SimLanClientTerminal>(*emulators[i]);
            if (!first->connectTo(QStringLiteral("127.0.0.1"), server.port(), kWaitMs)
                || !waitUntil([&] { return server.findPeer(id) != nullptr; }, kWaitMs)) {
                ++failures;
                return;
            }
            // Remainder 0 reconnects, 1 vanishes and 2 stays. The new connection is to be bound
            // before the old one closes, so that the close finds the terminal already taken over.
            if (i % 3 == 0) { // reconnects, then the old connection closes
                const auto old = server.findPeer(id);
                auto second = std::make_unique<SimLanClientTerminal>(*emulators[i]);
                if (!second->connectTo(QStringLiteral("127.0.0.1"), server.port(), kWaitMs)
                    || !waitUntil([&] { auto p = server.findPeer(id); return p && p != old; }, kWaitMs))
                    ++failures;
                first.reset();
                live[i] = std::move(second);
            } else if (i % 3 == 1) { // vanishes
                first.reset();
            } else {
                live[i] = std::move(first);
            }
        });
    }
    for (auto& t : threads)
        t.join();
    ASSERT_EQ(failures, 0);

    // 16 of the 48 vanish (1, 4 and so on up to 46), which leaves 32. The division fits as long as
    // kTerminals is a multiple of three.
    const int expected = kTerminals - kTerminals / 3;
    ASSERT_TRUE(waitUntil([&] { return server.peerCount() == expected; }, kWaitMs)) << server.peerCount();
    ASSERT_TRUE(waitUntil([&] { return server.liveConnectionThreads() == expected; }, kWaitMs));

    // Later marks overwrite earlier ones, so this ends with the final state per terminal: a
    // reconnected one must not end on Offline.
    std::map<QString, PeerMark::Kind> last;
    for (const PeerMark& m : marks())
        last[m.terminalId] = m.kind;
    for (int i = 0; i < kTerminals; ++i) {
        SCOPED_TRACE(i);
        const QString id = QString::number(100 + i);
        const bool vanished = i % 3 == 1;
        EXPECT_EQ(server.findPeer(id) == nullptr, vanished);
        EXPECT_EQ(last[id], vanished ? PeerMark::Offline : PeerMark::Online);
    }

    // Exchanges still reach the right terminals.
    for (int i : {0, 2, 3, kTerminals - 1}) {
        if (!live[i])
            continue;
        SCOPED_TRACE(i);
        ASSERT_TRUE(openOn(100 + i));
        EXPECT_TRUE(readModel(link));
        link.CloseTerminal();
    }

    // Stopped with 32 terminals still connected and checked without a wait, so stop() must have
    // ended the threads when it returns. TearDown then calls it a second time.
    server.stop();
    EXPECT_EQ(server.liveConnectionThreads(), 0);
    EXPECT_EQ(server.peerCount(), 0);
}
