/*
 * Tests the link mode in which the PC connects to a listening terminal, here an emulator on the
 * loopback address. The fixture starts the listener first and then gives its port to the link, and
 * each test opens the link and reads the model name as its sample exchange. Faults are injected in
 * the emulator, so the link meets them as bytes or as a closed connection.
 */
#include "SimLan.h"
#include "TerminalTestSupport.h"

#include <QElapsedTimer>

#include <thread>

using namespace TerminalFrame;

class LanServerLinkTest : public LinkFixture
{
protected:
    void SetUp() override
    {
        TerminalState s;
        s.terminalId = 12;
        emulator.updateState([&](TerminalState& st) { st = s; });
        ASSERT_TRUE(terminal.listen());
        TerminalLinkSettings settings = FastLinkSettings();
        settings.lanPort = terminal.port();
        link.setSettings(settings);
        link.setPump([this] { ++pumps; });
        link.CurrentTerminal.LinkMode = lmLanServer;
        link.CurrentTerminal.TerminalId = 12;
        link.CurrentTerminal.IpAddress = QStringLiteral("127.0.0.1");
    }

    // The order matters: the terminal is built on the emulator, and destruction runs backwards, so
    // the link goes first and the emulator last.
    TerminalEmulator emulator;
    SimLanServerTerminal terminal {emulator};
    TerminalLink link {log, nullptr, nullptr};
    int pumps = 0;
};

TEST_F(LanServerLinkTest, OneExchange)
{
    log.setEnabled(true);
    ASSERT_TRUE(link.OpenTerminal());
    EXPECT_TRUE(link.CurrentTerminal.Connected);
    QByteArray model;
    ASSERT_TRUE(readModel(link, &model));
    EXPECT_EQ(model, QByteArray("TS-100"));
    EXPECT_GE(pumps, 1);
    const QByteArray reply = ' ' + BuildReply(12, 0xC8, 0, "TS-100").toHex(' ').toUpper() + "\r\n";
    EXPECT_TRUE(logText().endsWith(reply));
    EXPECT_TRUE(logText().startsWith("10:04:59  A5 00 00 00 0C 48 00 00 "));
    link.CloseTerminal();
}

struct LanFaultCase {
    SimFault fault;
    bool succeeds;
};

// Extra bytes or frames around a good reply are skipped, while a damaged, wrong or absent reply
// fails the exchange. Each case opens its own connection because a fault such as the disconnect
// leaves the old one unusable.
TEST_F(LanServerLinkTest, FaultsOnAFreshConnectionEach)
{
    const LanFaultCase cases[] = {
        {SimFault::None, true},          {SimFault::Garbage, true},      {SimFault::Unsolicited, true},
        {SimFault::StrayStart, true},    {SimFault::VoidFrame, false},   {SimFault::BadChecksum, false},
        {SimFault::GarbledData, false},  {SimFault::WrongCode, false},   {SimFault::NonZeroAck, false},
        {SimFault::OverLong, false},     {SimFault::ShortLength, false}, {SimFault::LongLength, false},
        {SimFault::Truncated, false},    {SimFault::Stall, false},       {SimFault::Disconnect, false},
    };
    for (const LanFaultCase& c : cases) {
        SCOPED_TRACE(FaultName(c.fault));
        ASSERT_TRUE(link.OpenTerminal());
        emulator.injectFault(c.fault);
        QElapsedTimer timer;
        timer.start();
        EXPECT_EQ(readModel(link), c.succeeds);
        EXPECT_LT(timer.elapsed(), 2000); // at most about one read time-out
        link.CloseTerminal();
    }
}

TEST_F(LanServerLinkTest, BytesThatCameWhileNoExchangeWaitedAreNotItsReply)
{
    ASSERT_TRUE(link.OpenTerminal());
    // A completed exchange proves that the terminal has accepted the connection, so the bytes sent
    // next have a receiver.
    ASSERT_TRUE(readModel(link));
    // A late reply of the same command, and the start of a frame that never ends.
    terminal.sendToAll(BuildReply(12, 0xC8, 0, "STALE") + QByteArray::fromHex("A5000000"));
    // Gives the bytes time to reach the PC's socket before the next exchange starts. The stale
    // frame has the right ID, code and checksum, so only its early arrival tells it from the real
    // reply.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    QByteArray model;
    ASSERT_TRUE(readModel(link, &model));
    EXPECT_EQ(model, QByteArray("TS-100"));
    link.CloseTerminal();
}

TEST_F(LanServerLinkTest, DroppedConnectionFailsLaterExchanges)
{
    ASSERT_TRUE(link.OpenTerminal());
    emulator.injectFault(SimFault::Disconnect);
    EXPECT_FALSE(readModel(link));
    // The second failure shows that an exchange does not reconnect by itself.
    EXPECT_FALSE(readModel(link));
}

TEST_F(LanServerLinkTest, ConnectFailures)
{
    // A terminal on every address of this PC: "0" and "0.0.0.0" must still not reach it.
    SimLanServerTerminal local(emulator);
    ASSERT_TRUE(local.listen(0, QStringLiteral("0.0.0.0")));
    TerminalLinkSettings s = link.settings();
    s.lanPort = local.port();
    link.setSettings(s);
    for (const char* ip : {"0", "0.0.0.0", "::", "not an address", "", "127.1"}) {
        SCOPED_TRACE(ip);
        link.CurrentTerminal.IpAddress = QString::fromLatin1(ip);
        EXPECT_FALSE(link.OpenTerminal());
        EXPECT_FALSE(link.CurrentTerminal.Connected);
        EXPECT_FALSE(readModel(link));
    }
    // The same port opens with the full address, so the refusals above were due to the address and
    // not to the listener.
    link.CurrentTerminal.IpAddress = QStringLiteral("127.0.0.1");
    EXPECT_TRUE(link.OpenTerminal());

    // Nothing listening: refused at once.
    s.lanPort = terminal.port();
    link.setSettings(s);
    terminal.stop();
    EXPECT_FALSE(link.OpenTerminal());
}
