/*
 * Downloads punches over three kinds of link while the simulated terminal misbehaves, and checks
 * that the stored rows and the terminal's new marks still agree. SetUp() readies the link of the
 * parameter, download() runs one whole session on it, and expectNothingLostOrForged() holds the
 * database against the terminal's own records. The test walks through the fault table, each row
 * with a faulty download and then a clean one on the same objects, so recovery is covered too.
 */
#include "DownloadFixture.h"

#include "DateText.h"
#include "PeerServer.h"
#include "SimLan.h"

#include <QElapsedTimer>

#include <set>
#include <thread>

using namespace TerminalFrame;

namespace {

using Punch = std::pair<int, QString>; // employee and stored time

// Gives a terminal record the same form as a stored row, with the time as database text, so the
// two can be compared. The record must be one that decodes.
Punch punchOf(const QByteArray& record)
{
    const auto r = DecodeClockRecord(record.constData());
    return {r->employeeId, DateText::toDb(r->checkTime)};
}

// One fault and the outcome expected on each link. The VoidFrame row, for one, expects the
// download to fail over USB and the server link and to succeed over the client link.
struct FaultCase {
    SimFault fault;
    bool everyReply;  // the fault hits every reply, else only the second batch's
    bool usb;         // whether the download gets through, per link
    bool lanServer;
    bool lanClient;
};

// Noise and a stray start byte cost nothing anywhere; unasked frames are skipped on the TCP
// links (the client link drops 0xFF too, the server link takes it as a wrong reply); every
// other fault fails the download.
const FaultCase kFaults[] = {
    {SimFault::None, false, true, true, true},
    {SimFault::Garbage, false, true, true, true},
    {SimFault::StrayStart, true, true, true, true},
    {SimFault::Unsolicited, false, false, true, true},
    {SimFault::VoidFrame, false, false, false, true},
    {SimFault::BadChecksum, false, false, false, false},
    {SimFault::GarbledData, false, false, false, false},
    {SimFault::WrongCode, false, false, false, false},
    {SimFault::NonZeroAck, false, false, false, false},
    {SimFault::OverLong, false, false, false, false},
    {SimFault::ShortLength, false, false, false, false},
    {SimFault::LongLength, false, false, false, false},
    {SimFault::Truncated, false, false, false, false},
    {SimFault::Stall, false, false, false, false},
    {SimFault::Disconnect, false, false, false, false},
    {SimFault::FewerRecords, false, false, false, false},
    {SimFault::ZeroCount, false, false, false, false},
    {SimFault::EmptyData, false, false, false, false},
};

const char* LinkName(int mode)
{
    return mode == lmUsb ? "Usb" : mode == lmLanServer ? "LanServer" : "LanClient";
}

} // namespace

// 60 new punches on a terminal reached by the link of the parameter; one download with a
// fault, then a clean one.
class DownloadFaultTest : public DownloadFixture, public ::testing::WithParamInterface<int>
{
protected:
    void SetUp() override
    {
        DownloadFixture::SetUp();
        // The terminal, both links and the peer looked up in download() all use the id 12; change
        // it in every place or in none.
        emulator.updateState([](TerminalState& s) { s.terminalId = 12; });
        link.CurrentTerminal.TerminalId = 12;
        lan.CurrentTerminal.TerminalId = 12;
        lan.CurrentTerminal.LinkMode = GetParam();
        if (GetParam() == lmLanServer) {
            // The terminal must listen first, because its port is read into the link's settings
            // just below.
            ASSERT_TRUE(serverTerminal.listen());
            TerminalLinkSettings s = FastLinkSettings();
            s.lanPort = serverTerminal.port();
            lan.setSettings(s);
            lan.CurrentTerminal.IpAddress = QStringLiteral("127.0.0.1");
        } else if (GetParam() == lmLanClient) {
            PeerServer::Settings s;
            // Port 0 lets the system pick a free one; download() asks the server which it got.
            s.port = 0;
            s.listenAddress = QStringLiteral("127.0.0.1");
            ASSERT_TRUE(server.start(s));
            server.setRegistry({{"1", "12"}});
        }
    }
    void TearDown() override
    {
        clientTerminal.disconnect();
        server.stop();
    }

    // `link` serves USB alone; `lan` serves both network modes, told apart by its LinkMode.
    TerminalLink& active() { return GetParam() == lmUsb ? link : lan; }

    bool download()
    {
        // On the client link the terminal dials in, so a connection that a fault has cut is made
        // anew here before the next session.
        if (GetParam() == lmLanClient && !clientTerminal.isConnected()) {
            // A peer of the earlier connection may still be listed. Waiting for one that differs
            // from it keeps the session off the dead connection.
            const auto before = server.findPeer(QStringLiteral("12"));
            EXPECT_TRUE(clientTerminal.connectTo(QStringLiteral("127.0.0.1"), server.port()));
            QElapsedTimer t;
            t.start();
            // Running out of the three seconds is no failure here; the session is then tried all
            // the same and its result decides.
            while (t.elapsed() < 3000) {
                const auto now = server.findPeer(QStringLiteral("12"));
                if (now && now != before)
                    break;
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            }
        }
        TerminalLink& l = active();
        if (!l.OpenTerminal())
            return false;
        // The result is kept so that the link is closed after a failed download as well.
        const bool ok = ReadNewRecords(l, 12, context);
        l.CloseTerminal();
        return ok;
    }

    std::multiset<Punch> storedPunches()
    {
        // A multiset, since a set would hide a punch stored twice.
        std::multiset<Punch> out;
        QSqlQuery q(database.connection());
        // The time read back is parsed and written out again by DateText, so it has the same form
        // as in punchOf() whatever type the engine returns.
        q.exec(QStringLiteral("SELECT Userid, CheckTime FROM Checkinout"));
        while (q.next())
            out.insert({q.value(0).toInt(), DateText::toDb(DateText::dateTimeFromDb(q.value(1)))});
        return out;
    }

    // Nothing stored twice, nothing stored that the terminal does not hold, and every punch
    // whose new mark the terminal has cleared is stored.
    void expectNothingLostOrForged()
    {
        const TerminalState s = emulator.state();
        std::set<Punch> held;
        for (const QByteArray& r : s.records)
            held.insert(punchOf(r));
        const std::multiset<Punch> stored = storedPunches();
        for (const Punch& p : stored) {
            EXPECT_EQ(stored.count(p), 1u) << p.first << " " << p.second.toStdString();
            EXPECT_TRUE(held.count(p)) << "forged " << p.first << " " << p.second.toStdString();
        }
        // The check takes counts[5] as the number of records still new and those as the last in
        // the list. With 60 records and 60 new, nothing has to be stored yet; with 0 new, all 60
        // must be.
        const qsizetype cleared = s.records.size() - qsizetype(s.counts[5]);
        for (qsizetype i = 0; i < cleared; ++i)
            EXPECT_TRUE(stored.count(punchOf(s.records.at(i)))) << "lost punch " << i;
    }

    SimLanServerTerminal serverTerminal {emulator};
    SimLanClientTerminal clientTerminal {emulator};
    PeerServer server {clock, log};
    // Declared after `server`, whose address it takes, and so destroyed before it.
    TerminalLink lan {log, nullptr, &server, FastLinkSettings()};
};

TEST_P(DownloadFaultTest, NoFaultLosesOrForgesAPunchAndTheNextDownloadCompletes)
{
    for (const FaultCase& c : kFaults) {
        SCOPED_TRACE(FaultName(c.fault));
        QSqlQuery(database.connection()).exec(QStringLiteral("DELETE FROM Checkinout"));
        emulator.clearFaults();
        // Each row starts with 60 new records and an empty request list, so the requests counted
        // below belong to this row alone.
        emulator.updateState([&](TerminalState& s) {
            s.records.clear();
            s.counts.fill(0);
            s.requests.clear();
            AddSimRecords(s, punches(60), true);
        });
        if (c.everyReply) {
            emulator.setPersistentFault(c.fault);
        } else {
            // The counts and the first batch arrive; the second batch meets the fault.
            emulator.injectFault(SimFault::None, 2);
            emulator.injectFault(c.fault);
        }
        const bool expected = GetParam() == lmUsb ? c.usb : GetParam() == lmLanServer ? c.lanServer : c.lanClient;
        EXPECT_EQ(download(), expected);
        expectNothingLostOrForged();
        // The new marks are cleared by one command, expected only when the whole download got
        // through. A fault in the second batch thus leaves all 60 marked new, although the first
        // batch arrived.
        EXPECT_EQ(requestsOf(cmdClearRecords).size(), expected ? 1 : 0);
        EXPECT_EQ(newCount(), expected ? 0u : 60u);

        emulator.clearFaults();
        // The clean download has to complete whatever the faulty one left behind: exactly 60 rows
        // at the end means that nothing is missing and nothing came in twice.
        EXPECT_TRUE(download());
        expectNothingLostOrForged();
        EXPECT_EQ(storedCount(), 60);
        EXPECT_EQ(newCount(), 0u);
    }
}

// The names become part of the test names, where gtest takes only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Links, DownloadFaultTest, ::testing::Values(int(lmUsb), int(lmLanServer), int(lmLanClient)),
                         [](const ::testing::TestParamInfo<int>& info) { return std::string(LinkName(info.param)); });
