/*
 * Checks the record download against a simulated terminal: which read and clear requests go out,
 * what ends up in the table and what memo lines appear. A download asks for the counts, reads
 * batches of at most 25 records, stores them and only then asks the terminal to clear its new
 * ones. If a batch fails, is short or is refused by the database, no clear is sent, so the
 * terminal offers the same punches again and the store skips the ones it has. Handlers registered
 * by a test replace the simulator's answers to one command.
 */
#include "DownloadFixture.h"

#include "PeerServer.h"
#include "SimLan.h"

#include <QElapsedTimer>

#include <thread>

using namespace TerminalFrame;

namespace {

QByteArray bytes(std::initializer_list<int> values)
{
    QByteArray b;
    for (int v : values)
        b.append(char(v));
    return b;
}

const char* const kStart = "[10:04:59]Downloading records...";

} // namespace

// Opens the link before each test, so the first request after SetUp is the download's own question
// for the counts.
class RecordDownloadTest : public DownloadFixture
{
protected:
    void SetUp() override
    {
        DownloadFixture::SetUp();
        ASSERT_TRUE(link.OpenTerminal());
    }
};

TEST_F(RecordDownloadTest, BatchesAndClearingFollowTheCounts)
{
    struct Case {
        int records;
        int fresh;
        bool all;
        // First byte: 2 starts with the new records, 1 starts with all, 0 goes on from the batch
        // before; second byte: how many to send. 26 new records give {2, 25} and {0, 1}.
        QVector<QByteArray> reads;
        // The last byte is the number of new records, not of records read: 40 read with 3 new
        // clears 3, and with none new no request goes out.
        QVector<QByteArray> clears;
        int stored;
    };
    const Case cases[] = {
        {25, 25, false, {bytes({2, 25})}, {bytes({2, 0, 0, 25})}, 25},
        {26, 26, false, {bytes({2, 25}), bytes({0, 1})}, {bytes({2, 0, 0, 26})}, 26},
        {50, 50, false, {bytes({2, 25}), bytes({0, 25})}, {bytes({2, 0, 0, 50})}, 50},
        {40, 3, true, {bytes({1, 25}), bytes({0, 15})}, {bytes({2, 0, 0, 3})}, 40},
        {40, 0, true, {bytes({1, 25}), bytes({0, 15})}, {}, 40},
        {12, 2, false, {bytes({2, 2})}, {bytes({2, 0, 0, 2})}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.records << " records, " << c.fresh << " new, all " << c.all);
        QSqlQuery(database.connection()).exec(QStringLiteral("DELETE FROM Checkinout"));
        emulator.updateState([&](TerminalState& s) {
            s.records.clear();
            s.counts.fill(0);
            s.requests.clear();
            // Old records come first and the new ones follow: with 40 and 3, punches 0 to 36 are
            // old and 37 to 39 new.
            AddSimRecords(s, punches(c.records - c.fresh), false);
            AddSimRecords(s, punches(c.fresh, c.records - c.fresh), true);
        });
        lines.clear();
        const bool ok = c.all ? ReadAllRecords(link, 1, context) : ReadNewRecords(link, 1, context);
        EXPECT_TRUE(ok);
        EXPECT_EQ(requestsOf(cmdReadRecords), c.reads);
        EXPECT_EQ(requestsOf(cmdClearRecords), c.clears);
        EXPECT_EQ(storedCount(), c.stored);
        EXPECT_EQ(newCount(), 0u);
        const int total = c.all ? c.records : c.fresh;
        EXPECT_EQ(lines, (QStringList {kStart, QStringLiteral("[10:04:59]Record download complete, Total records:%1 , "
                                                              "Downloaded:%1 .").arg(total)}));
        EXPECT_EQ(gaugeMax, total);
        EXPECT_EQ(gaugePos, total);
        EXPECT_EQ(cursorDepth, 0);
    }
}

TEST_F(RecordDownloadTest, NoRecordsSendsNothingMore)
{
    addPunches(5, false);
    EXPECT_TRUE(ReadNewRecords(link, 1, context));
    EXPECT_EQ(lines, (QStringList {kStart, "[10:04:59]No record."}));
    EXPECT_TRUE(requestsOf(cmdReadRecords).isEmpty());
    EXPECT_TRUE(requestsOf(cmdClearRecords).isEmpty());
}

TEST_F(RecordDownloadTest, UnreadableCountsFail)
{
    // Hits the question for the counts, the first request after the link was opened; with no total
    // known, the failure line carries no numbers.
    emulator.injectFault(SimFault::NonZeroAck);
    EXPECT_FALSE(ReadAllRecords(link, 1, context));
    EXPECT_EQ(lines, (QStringList {kStart, "[10:04:59]Download failed!"}));
}

TEST_F(RecordDownloadTest, FailedBatchKeepsWhatArrivedAndClearsNothing)
{
    addPunches(30, true);
    // Shared because the handler is a const lambda holding copies: a plain int could not be
    // counted up in it.
    auto reads = std::make_shared<int>(0);
    auto handler = SimReadRecordsHandler();
    emulator.registerCommand(cmdReadRecords, [=](TerminalState& s, const QByteArray& d) {
        // The second request is for the last 5 of 30 records, so 25 are stored when it fails.
        if (++*reads == 2)
            return TerminalEmulator::Answer {1, {}};
        return handler(s, d);
    });
    EXPECT_FALSE(ReadNewRecords(link, 1, context));
    EXPECT_EQ(lines.last(), QStringLiteral("[10:04:59]Download failed,the total record:30 succeed record:25 ."));
    EXPECT_EQ(storedCount(), 25);
    EXPECT_TRUE(requestsOf(cmdClearRecords).isEmpty());
    EXPECT_EQ(newCount(), 30u);
    EXPECT_EQ(cursorDepth, 0);

    // The next download fetches the same punches again; nothing is stored twice.
    emulator.registerCommand(cmdReadRecords, SimReadRecordsHandler());
    EXPECT_TRUE(ReadNewRecords(link, 1, context));
    EXPECT_EQ(storedCount(), 30);
    EXPECT_EQ(newCount(), 0u);
}

TEST_F(RecordDownloadTest, EveryPunchIsCommittedWhenTheClearRequestGoesOut)
{
    // Batches are stored on another thread while the next ones are on the way; the clear must
    // still come after the last commit.
    addPunches(80, true);
    // A second connection cannot see rows of a transaction still open on another one, so its count
    // at the clear shows what would survive a crash at that moment.
    QSqlDatabase other = QSqlDatabase::cloneDatabase(database.connection(), QStringLiteral("download-test-other"));
    ASSERT_TRUE(other.open());
    int seenAtClear = -1;
    auto clear = SimClearRecordsHandler();
    emulator.registerCommand(cmdClearRecords, [&](TerminalState& s, const QByteArray& d) {
        QSqlQuery q(other); // sees committed rows only
        if (q.exec(QStringLiteral("SELECT count(*) FROM Checkinout")) && q.next())
            seenAtClear = q.value(0).toInt();
        return clear(s, d);
    });
    EXPECT_TRUE(ReadNewRecords(link, 1, context));
    EXPECT_EQ(seenAtClear, 80);
    EXPECT_EQ(gaugePos, 80);
    // The handler holds references to local variables, so it is replaced before they go out of
    // scope.
    emulator.registerCommand(cmdClearRecords, SimClearRecordsHandler());
    // Qt wants no live handle on a connection when it is removed, so this one is emptied first.
    other = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("download-test-other"));
}

TEST_F(RecordDownloadTest, DatabaseErrorFailsLikeALostBatch)
{
    addPunches(30, true);
    QSqlQuery q(database.connection());
    ASSERT_TRUE(q.exec(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON Checkinout WHEN NEW.Userid = 1030 "
                                      "BEGIN SELECT RAISE(ABORT, 'database or disk is full'); END")));
    // A punch of the second batch is refused.
    emulator.updateState([](TerminalState& s) { s.records[27] = SimClockRecord(1030, 12345678, 0); });
    EXPECT_FALSE(ReadNewRecords(link, 1, context));
    EXPECT_EQ(lines.last(), QStringLiteral("[10:04:59]Download failed,the total record:30 succeed record:25 ."));
    // Index 27 is the third record of the second batch. The two before it are dropped with it, so
    // 25 rows remain, not 27.
    EXPECT_EQ(storedCount(), 25);
    EXPECT_TRUE(requestsOf(cmdClearRecords).isEmpty());
    EXPECT_EQ(newCount(), 30u);
}

TEST_F(RecordDownloadTest, RepeatedDownloadOfAllRecordsAddsNoDuplicate)
{
    addPunches(60, false);
    ASSERT_TRUE(ReadAllRecords(link, 1, context));
    ASSERT_TRUE(ReadAllRecords(link, 1, context));
    EXPECT_EQ(storedCount(), 60);
    // Downloaded counts the records received, not the rows added: the second pass adds none and
    // still reports 60.
    EXPECT_EQ(lines.last(), QStringLiteral("[10:04:59]Record download complete, Total records:60 , Downloaded:60 ."));
}

TEST_F(RecordDownloadTest, ShortReplyStoresWhatCameAndClearsNothing)
{
    addPunches(30, true);
    auto handler = SimReadRecordsHandler();
    auto shortOnce = std::make_shared<bool>(true);
    emulator.registerCommand(cmdReadRecords, [=](TerminalState& s, const QByteArray& d) {
        TerminalEmulator::Answer a = handler(s, d);
        // Cuts one full batch only, once: the flag is cleared, so the next download gets whole
        // batches.
        if (*shortOnce && std::uint8_t(a.data.at(0)) == 25) { // 20 records instead of 25, count byte still 25
            *shortOnce = false;
            a.data.truncate(1 + 20 * ClockRecordSize);
        }
        return a;
    });
    EXPECT_FALSE(ReadNewRecords(link, 1, context));
    EXPECT_EQ(context.failure, DownloadFailure::ShortBatch);
    EXPECT_EQ(storedCount(), 20);
    // The short batch stops the reading: no second request for the remaining records follows.
    EXPECT_EQ(requestsOf(cmdReadRecords), QVector<QByteArray> {bytes({2, 25})});
    EXPECT_TRUE(requestsOf(cmdClearRecords).isEmpty());
    EXPECT_EQ(newCount(), 30u);
    EXPECT_EQ(lines.last(), QStringLiteral("[10:04:59]Download failed,the total record:30 succeed record:20 ."));
    EXPECT_EQ(gaugePos, 20);

    // The next download reads all 30 again; the 20 already stored are not stored twice.
    EXPECT_TRUE(ReadNewRecords(link, 1, context));
    EXPECT_EQ(context.failure, DownloadFailure::None);
    EXPECT_EQ(storedCount(), 30);
    EXPECT_EQ(newCount(), 0u);
}

TEST_F(RecordDownloadTest, TimedDownloadShowsPunchesOfSmallBatchesOnlyAndWritesNoLine)
{
    context.automatic = true;
    struct Case {
        int fresh;
        int shown;
    };
    // 30 arrive as 25 and 5, and only the 5 are shown; 9 are shown and 10 are not, so a batch must
    // be below 10.
    const Case cases[] = {{30, 5}, {10, 0}, {9, 9}, {0, 0}};
    int first = 0;
    for (const Case& c : cases) {
        shown.clear();
        addPunches(c.fresh, true, first);
        // Moves on so that each case brings punches not yet stored: the cases start at 0, 30, 40
        // and 49.
        first += c.fresh;
        EXPECT_TRUE(ReadNewRecords(link, 1, context));
        EXPECT_EQ(shown.size(), c.shown) << c.fresh;
        EXPECT_EQ(newCount(), 0u);
    }
    EXPECT_EQ(storedCount(), 49);
    // A punch already stored is not shown again.
    shown.clear();
    emulator.updateState([](TerminalState& s) { s.counts[5] = 3; });
    EXPECT_TRUE(ReadNewRecords(link, 1, context));
    EXPECT_TRUE(shown.isEmpty());
    // Failures write no line either.
    emulator.injectFault(SimFault::NonZeroAck);
    EXPECT_FALSE(ReadNewRecords(link, 1, context));
    EXPECT_TRUE(lines.isEmpty());
}

// The same download over both TCP links, the terminal's records new.
class RecordDownloadLanTest : public DownloadFixture, public ::testing::WithParamInterface<int>
{
};

TEST_P(RecordDownloadLanTest, DownloadsOverTheLink)
{
    const int mode = GetParam();
    emulator.updateState([](TerminalState& s) { s.terminalId = 12; });
    addPunches(60, true);
    SimLanServerTerminal serverTerminal(emulator);
    SimLanClientTerminal clientTerminal(emulator);
    PeerServer server(clock, log);
    TerminalLink lan(log, nullptr, &server, FastLinkSettings());
    lan.CurrentTerminal.TerminalId = 12;
    lan.CurrentTerminal.LinkMode = mode;
    // In server mode the terminal listens and the link connects to it; otherwise the terminal
    // connects to the peer server, and the link uses that connection.
    if (mode == lmLanServer) {
        ASSERT_TRUE(serverTerminal.listen());
        TerminalLinkSettings s = FastLinkSettings();
        s.lanPort = serverTerminal.port();
        lan.setSettings(s);
        lan.CurrentTerminal.IpAddress = QStringLiteral("127.0.0.1");
    } else {
        PeerServer::Settings s;
        s.port = 0;
        s.listenAddress = QStringLiteral("127.0.0.1");
        ASSERT_TRUE(server.start(s));
        server.setRegistry({{"1", "12"}});
        ASSERT_TRUE(clientTerminal.connectTo(QStringLiteral("127.0.0.1"), server.port()));
        // The server may know the terminal only some time after the connection is made, so the
        // test waits up to 3 seconds for it before it opens the link.
        QElapsedTimer t;
        t.start();
        while (!server.findPeer(QStringLiteral("12")) && t.elapsed() < 3000)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ASSERT_TRUE(lan.OpenTerminal());
    EXPECT_TRUE(ReadNewRecords(lan, 12, context));
    lan.CloseTerminal();
    EXPECT_EQ(storedCount(), 60);
    EXPECT_EQ(newCount(), 0u);
    EXPECT_EQ(lines.last(), QStringLiteral("[10:04:59]Record download complete, Total records:60 , Downloaded:60 ."));

    // Then all of them, with three more: the stored ones are not stored again.
    addPunches(3, false, 60);
    // The three added records are old, so only a download of all records brings them: 60 skipped
    // and 3 added give 63.
    ASSERT_TRUE(lan.OpenTerminal());
    EXPECT_TRUE(ReadAllRecords(lan, 12, context));
    lan.CloseTerminal();
    EXPECT_EQ(storedCount(), 63);
    EXPECT_EQ(lines.last(), QStringLiteral("[10:04:59]Record download complete, Total records:63 , Downloaded:63 ."));
    clientTerminal.disconnect();
    server.stop();
}

// The last argument names the two runs LanServer and LanClient, where the default would be an
// index.
INSTANTIATE_TEST_SUITE_P(Links, RecordDownloadLanTest, ::testing::Values(int(lmLanServer), int(lmLanClient)),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return std::string(info.param == lmLanServer ? "LanServer" : "LanClient");
                         });
