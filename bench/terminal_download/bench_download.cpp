// Downloads N new records from an emulated terminal over each TCP link on loopback: once without
// storing (the exchanges alone) and once into a fresh SQLite database, and prints records per
// second, what the database adds to the time of the exchanges (goal: below 20 %), the client
// link's exchange time against the server link's (goal: at most 1.5 x) and the resident memory.
//   bench_download [records=100000] [--store-only]
// The program's database is a write-ahead log whose download flushes to disk once, at its end.
// --store-only stores the batches without any exchange and prints only that (for profiling the
// database).
#include "Clock.h"
#include "CommLog.h"
#include "Database.h"
#include "PeerServer.h"
#include "RecordDownload.h"
#include "RecordStore.h"
#include "RecordWriter.h"
#include "SimLan.h"
#include "SimRecords.h"
#include "TerminalLink.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <cstdio>
#include <ctime>
#include <thread>

namespace {

// Returns VmRSS in kB as the kernel reports it, or -1 where /proc/self/status can't be opened or
// has no such line.
long residentKb()
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    // For a line "VmRSS:   12345 kB", mid(6) drops the label, trimmed() the padding, and the first
    // word left is 12345.
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    return -1;
}

// Gives the emulator the same set of new records at the start of each download, so the bare and
// the stored run carry equal work.
void fillTerminal(TerminalEmulator& emulator, int count)
{
    QVector<QByteArray> records;
    records.reserve(count);
    // Whole days counted from 2000-01-02, in seconds: 8829 days * 86400 = 762825600, which fits 32
    // bits.
    const std::uint32_t base = std::uint32_t(QDate(2000, 1, 2).daysTo(QDate(2024, 3, 5))) * 86400u;
    // The first argument cycles through 1 to 500 and the time moves on 7 seconds a record. Record
    // 500 has the number of record 0 again but lies 3500 seconds later, so no pair of number and
    // time repeats.
    for (int i = 0; i < count; ++i)
        records.append(SimClockRecord(1 + i % 500, base + std::uint32_t(i) * 7u, std::uint8_t(i % 2)));
    // What the previous run left behind is cleared in the same update that adds the new records.
    emulator.updateState([&](TerminalState& s) {
        s.records.clear();
        s.counts.fill(0);
        s.requests.clear();
        AddSimRecords(s, records, true);
    });
}

struct Run {
    double seconds = 0;
    bool ok = false;
    long rssBeforeKb = 0;
    long rssAfterKb = 0;
};

// Times one whole session: open, read, close. Filling the emulator and the first memory reading
// stay outside the timer. A null store makes it the bare run, and ok stays false when the terminal
// can't be opened.
Run download(TerminalLink& link, TerminalEmulator& emulator, int count, RecordStore* store)
{
    fillTerminal(emulator, count);
    DownloadContext context;
    context.store = store;
    Run run;
    run.rssBeforeKb = residentKb();
    QElapsedTimer timer;
    timer.start();
    if (link.OpenTerminal()) {
        run.ok = ReadNewRecords(link, std::uint64_t(link.CurrentTerminal.TerminalId), context);
        link.CloseTerminal();
    }
    run.seconds = timer.nsecsElapsed() / 1e9;
    run.rssAfterKb = residentKb();
    return run;
}

double processCpuSeconds()
{
    timespec t {};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + t.tv_nsec / 1e9;
}

// The database's own part: the same batches decoded and stored without any exchange, by the
// download's writer (its thread, its commits, one flush to disk at the end).
double storeOnly(RecordStore& store, int count, double* cpuSeconds)
{
    const double cpuStart = processCpuSeconds();
    const std::uint32_t base = std::uint32_t(QDate(2000, 1, 2).daysTo(QDate(2024, 3, 6))) * 86400u;
    QElapsedTimer timer;
    timer.start();
    {
        RecordWriter writer(store.database());
        for (int first = 0; first < count; first += RecordBatchSize) {
            const int n = qMin(RecordBatchSize, count - first);
            QByteArray reply(1, char(n));
            for (int i = first; i < first + n; ++i)
                reply += SimClockRecord(1 + i % 500, base + std::uint32_t(i) * 7u, 0);
            writer.add(reply, n, false);
        }
        writer.finish();
    }
    *cpuSeconds = processCpuSeconds() - cpuStart;
    return timer.nsecsElapsed() / 1e9;
}

// A failed query gives -1, which can't equal the positive record count, so main counts that link
// as failed.
int stored(const Database& db)
{
    QSqlQuery q(db.connection());
    return q.exec(QStringLiteral("SELECT count(*) FROM Checkinout")) && q.next() ? q.value(0).toInt() : -1;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    int count = 100000;
    bool storeOnlyRun = false;
    for (int i = 1; i < argc; ++i) {
        if (QByteArray(argv[i]) == "--store-only")
            storeOnlyRun = true;
        else if (QByteArray(argv[i]).toInt() > 0)
            count = QByteArray(argv[i]).toInt();
    }
    QTemporaryDir dir;
    const QString appDir = dir.path() + QLatin1Char('/');
    QDir(appDir).mkpath(QStringLiteral("Log"));
    SystemClock& clock = SystemClock::instance();
    CommLog log(appDir, clock);

    if (storeOnlyRun) {
        Database::createBlankSqlite(appDir + QStringLiteral("Chronex.db"));
        Database db(QStringLiteral("bench-store"));
        if (!db.open(QString(), appDir)) {
            std::fprintf(stderr, "cannot open the database\n");
            return 1;
        }
        RecordStore store(db.connection());
        double cpu = 0;
        const double wall = storeOnly(store, count, &cpu);
        std::printf("%d records stored without exchanges: %.0f rec/s, %.2f us wall and %.2f us CPU per record, %d rows\n",
                    count, count / wall, 1e6 * wall / count, 1e6 * cpu / count, stored(db));
        return stored(db) == count ? 0 : 1;
    }

    TerminalEmulator emulator;
    emulator.updateState([](TerminalState& s) { s.terminalId = 7; });
    InstallRecordCommands(emulator);

    SimLanServerTerminal serverTerminal(emulator);
    if (!serverTerminal.listen()) {
        std::fprintf(stderr, "cannot listen\n");
        return 1;
    }
    PeerServer server(clock, log);
    PeerServer::Settings ps;
    ps.port = 0;
    ps.listenAddress = QStringLiteral("127.0.0.1");
    if (!server.start(ps)) {
        std::fprintf(stderr, "cannot start the server\n");
        return 1;
    }
    server.setRegistry({{QStringLiteral("1"), QStringLiteral("7")}});
    SimLanClientTerminal clientTerminal(emulator);
    clientTerminal.connectTo(QStringLiteral("127.0.0.1"), server.port());
    QElapsedTimer wait;
    wait.start();
    while (!server.findPeer(QStringLiteral("7")) && wait.elapsed() < 3000)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));

    TerminalLinkSettings settings;
    settings.lanPort = serverTerminal.port();
    TerminalLink link(log, nullptr, &server, settings);
    link.CurrentTerminal.TerminalId = 7;
    link.CurrentTerminal.IpAddress = QStringLiteral("127.0.0.1");

    std::printf("%d new records, batches of %d, SQLite write-ahead log, one flush per download (the program's)\n",
                count, RecordBatchSize);
    std::printf("db share: of the stored run's time; db adds: over the bare run (goal: below 20 %%); db alone:\n"
                "the download's writer storing the same batches without exchanges, against the bare run;\n"
                "db ms/batch: wall/CPU of that\n");
    std::printf("%-11s %12s %12s %10s %10s %10s %12s %8s %13s\n", "link", "bare rec/s", "stored rec/s", "db share",
                "db adds", "db alone", "db ms/batch", "rows", "rss delta kB");
    int failures = 0;
    double bareRate[2] = {0, 0};
    for (const int mode : {int(lmLanServer), int(lmLanClient)}) {
        link.CurrentTerminal.LinkMode = mode;
        const Run bare = download(link, emulator, count, nullptr);

        const QString dbDir = appDir + QStringLiteral("db%1/").arg(mode);
        QDir().mkpath(dbDir);
        const QString file = dbDir + QStringLiteral("Chronex.db");
        Database::createBlankSqlite(file);
        Database db(QStringLiteral("bench-%1").arg(mode));
        if (!db.open(QString(), dbDir)) {
            std::fprintf(stderr, "cannot open %s\n", qPrintable(file));
            return 1;
        }
        RecordStore store(db.connection());
        const Run full = download(link, emulator, count, &store);
        const int rows = stored(db);
        double dbCpu = 0;
        const double dbOnly = storeOnly(store, count, &dbCpu);
        failures += (!bare.ok || !full.ok || rows != count) ? 1 : 0;
        bareRate[mode == lmLanClient] = count / bare.seconds;

        const double dbShare = full.seconds > 0 ? (full.seconds - bare.seconds) / full.seconds : 0;
        const double dbAdds = bare.seconds > 0 ? (full.seconds - bare.seconds) / bare.seconds : 0;
        // "db alone": the time of storing the same batches without exchanges, against the bare run.
        const double batches = (count + RecordBatchSize - 1) / RecordBatchSize;
        std::printf("%-11s %12.0f %12.0f %9.1f%% %9.1f%% %9.1f%% %5.2f/%5.2f %8d %13ld\n",
                    mode == lmLanServer ? "LAN server" : "LAN client", count / bare.seconds, count / full.seconds,
                    100 * dbShare, 100 * dbAdds, 100 * dbOnly / bare.seconds, 1000 * dbOnly / batches,
                    1000 * dbCpu / batches, rows, full.rssAfterKb - full.rssBeforeKb);
    }
    // The goals: the client link's bare exchanges within 1.5 x of the server link's, and the
    // database adding less than 20 % on either ("db adds" above).
    std::printf("LAN client bare exchanges against LAN server bare exchanges: %.2f x the time (goal: at most 1.5)\n",
                bareRate[1] > 0 ? bareRate[0] / bareRate[1] : 0.0);
    clientTerminal.disconnect();
    server.stop();
    serverTerminal.stop();
    return failures ? 1 : 0;
}
