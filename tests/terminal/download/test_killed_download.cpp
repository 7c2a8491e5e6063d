/*
 * Runs a download in a child process against a simulated terminal process, kills the child after
 * longer and longer delays, and counts the rows of the shared SQLite table after each kill. The
 * terminal process lives through all rounds, so what it still holds as new carries over from one
 * killed child to the next. A last download inside the test process must then bring the table to
 * exactly 30000 rows.
 */
#include "Database.h"
#include "RecordDownload.h"
#include "RecordStore.h"
#include "TerminalTestSupport.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QSqlQuery>

#include <thread>

// A download killed at any moment (SIGKILL) loses no punch and stores none twice: what it
// committed stays, the terminal forgets nothing it was not told to, and the next download
// completes the table.
TEST(KilledDownload, LosesNoPunchAndStoresNoneTwice)
{
    constexpr int kPunches = 30000;
    TempAppDir dir;
    ASSERT_TRUE(Database::createBlankSqlite(dir.file(QStringLiteral("Chronex.db"))));
    QProcess terminal;
    terminal.start(QStringLiteral(CHRONEX_APP_DIR "/termsim"),
                   {"--listen", "0", "--id", "21", "--new-records", QString::number(kPunches)});
    ASSERT_TRUE(terminal.waitForStarted(3000));
    QElapsedTimer wait;
    wait.start();
    while (!terminal.canReadLine() && wait.elapsed() < 5000)
        terminal.waitForReadyRead(100);
    const QByteArray line = terminal.readLine().trimmed();
    ASSERT_TRUE(line.startsWith("listening ")) << line.constData();
    // The prefix "listening " is ten characters long, so "listening 40123" leaves "40123".
    const QString port = QString::fromLatin1(line.mid(10));

    // Opens a connection of its own for each count, so that only committed rows are seen; -1 means
    // that the query gave no row.
    const auto countRows = [&](bool distinct) {
        Database db(QStringLiteral("killed-download-check"));
        EXPECT_TRUE(db.open(QString(), dir.path()));
        QSqlQuery q(db.connection());
        q.exec(distinct ? QStringLiteral("SELECT count(*) FROM (SELECT DISTINCT Userid, CheckTime FROM Checkinout)")
                        : QStringLiteral("SELECT count(*) FROM Checkinout"));
        const int n = q.next() ? q.value(0).toInt() : -1;
        q.finish();
        return n;
    };

    for (int delayMs : {80, 150, 250, 350, 500, 700, 1000}) {
        SCOPED_TRACE(delayMs);
        QProcess child;
        child.start(QStringLiteral(CHRONEX_KILLABLE_DOWNLOAD), {dir.path(), port, QStringLiteral("21")});
        ASSERT_TRUE(child.waitForStarted(3000));
        std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
        child.kill();
        ASSERT_TRUE(child.waitForFinished(3000));
        const int rows = countRows(false);
        EXPECT_EQ(rows, countRows(true));
        // Only an upper bound is checked: how much a child stores within, say, 80 ms depends on
        // the machine, and none at all is a valid result.
        EXPECT_LE(rows, kPunches);
    }

    // The next download takes whatever is still new; then every punch is stored once.
    CommLog log(dir.path(), SystemClock::instance());
    TerminalLinkSettings settings;
    settings.lanPort = std::uint16_t(port.toUInt());
    TerminalLink link(log, nullptr, nullptr, settings);
    link.CurrentTerminal.TerminalId = 21;
    link.CurrentTerminal.LinkMode = lmLanServer;
    link.CurrentTerminal.IpAddress = QStringLiteral("127.0.0.1");
    {
        // The block ends the use of this connection before the final counts open theirs.
        Database db(QStringLiteral("killed-download-last"));
        ASSERT_TRUE(db.open(QString(), dir.path()));
        RecordStore store(db.connection());
        DownloadContext context;
        context.store = &store;
        ASSERT_TRUE(link.OpenTerminal());
        EXPECT_TRUE(ReadNewRecords(link, 21, context));
        link.CloseTerminal();
    }
    EXPECT_EQ(countRows(false), kPunches);
    EXPECT_EQ(countRows(true), kPunches);
    terminal.terminate();
    terminal.waitForFinished(3000);
}
