// Restores N employees with two fingers each to an emulated terminal (the termsim program, a
// process of its own as a real terminal is) and backs them up again into an empty database and
// program folder, over each TCP link on loopback. Prints the exchanges per second against bare
// exchanges of the same link, the PC's share of each run (database and template files, timed
// where the operations call them) and the growth of the resident memory. A template file written
// on a thread of its own while the exchanges go on counts only with the time the operation waited
// for it; its own time is shown apart.
//   bench_transfer [employees=5000] [--link server|client]
#include "Clock.h"
#include "CommLog.h"
#include "Database.h"
#include "EmployeeBackup.h"
#include "EmployeeRestore.h"
#include "PeerServer.h"
#include "TemplateFolder.h"
#include "TerminalCommands.h"
#include "TerminalEmployees.h"
#include "TerminalLink.h"
#include "TerminalUserRecord.h"
#include "TransferContext.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <cstdio>
#include <thread>

namespace {

// Takes the figure from the VmRSS line: for "VmRSS:   5120 kB", mid(6) drops the label and the
// first word left is 5120. Gives -1 when the file cannot be opened or has no such line.
long residentKb()
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    return -1;
}

// Time spent in the database, without the time of the callbacks it runs.
class TimedEmployees final : public TerminalEmployees
{
public:
    // Both arguments are kept as references, so the wrapped object and the counter must outlive
    // this one. The counter is only added to, never reset here.
    TimedEmployees(TerminalEmployees& inner, qint64& ns) : m_inner(inner), m_ns(ns) {}

    // Runs f and adds its duration to the shared counter. The result is held in a variable until
    // the clock is read, so f must return a value; beginRun and endRun return a dummy 0 for that
    // reason.
    template<typename F>
    auto timed(F&& f)
    {
        QElapsedTimer t;
        t.start();
        auto result = f();
        m_ns += t.nsecsElapsed();
        return result;
    }

    int count() override { return timed([&] { return m_inner.count(); }); }
    bool forEach(const std::function<bool(const TerminalEmployee&)>& each) override
    {
        // Sums the time spent in the caller's callback, which for a transfer can hold whole
        // exchanges with the terminal.
        qint64 inside = 0;
        const bool ok = timed([&] {
            return m_inner.forEach([&](const TerminalEmployee& e) {
                QElapsedTimer t;
                t.start();
                const bool go = each(e);
                inside += t.nsecsElapsed();
                return go;
            });
        });
        // timed() has already added the whole walk, so the callbacks' part comes off afterwards: a
        // walk of 100 ms with 70 ms in callbacks leaves 30 ms. A timed call made inside a callback
        // adds its own time and is still counted once.
        m_ns -= inside;
        return ok;
    }
    std::optional<TerminalEmployee> find(qint64 id) override { return timed([&] { return m_inner.find(id); }); }
    bool keepFromTerminal(const TerminalEmployee& e) override { return timed([&] { return m_inner.keepFromTerminal(e); }); }
    void beginRun() override { timed([&] { m_inner.beginRun(); return 0; }); }
    void endRun() override { timed([&] { m_inner.endRun(); return 0; }); }
    QString lastError() const override { return m_inner.lastError(); }

private:
    TerminalEmployees& m_inner;
    qint64& m_ns;
};

// Time in the template files: on the operation's thread in `ns`, on other threads (overlapping
// the exchanges) in `asideNs`.
class TimedTemplates final : public TemplateFolder
{
public:
    // Construct this on the thread that runs the operation, because m_thread is set here and
    // write() compares against it. The three counters are references and must outlive the object.
    TimedTemplates(const QString& appDir, qint64& ns, qint64& asideNs, qint64& syncNs)
        : TemplateFolder(appDir), m_ns(ns), m_asideNs(asideNs), m_syncNs(syncNs)
    {
    }
    bool write(std::uint64_t id, int finger, const QByteArray& t) override
    {
        // This can run on the operation's thread or on a writer thread. The id of the calling
        // thread picks the counter, so work that overlaps the exchanges is not charged to the
        // operation.
        QElapsedTimer timer;
        timer.start();
        const bool ok = TemplateFolder::write(id, finger, t);
        (std::this_thread::get_id() == m_thread ? m_ns : m_asideNs) += timer.nsecsElapsed();
        return ok;
    }
    bool read(std::uint64_t id, int finger, QByteArray& t) const override
    {
        QElapsedTimer timer;
        timer.start();
        const bool ok = TemplateFolder::read(id, finger, t);
        m_ns += timer.nsecsElapsed();
        return ok;
    }
    // The flush has a counter of its own, so it shows in a separate column and is not mixed with
    // the single file writes.
    bool sync() override
    {
        QElapsedTimer timer;
        timer.start();
        const bool ok = TemplateFolder::sync();
        m_syncNs += timer.nsecsElapsed();
        return ok;
    }

private:
    qint64& m_ns;
    qint64& m_asideNs;
    qint64& m_syncNs;
    const std::thread::id m_thread = std::this_thread::get_id();
};

QByteArray benchTemplate(int id, int finger)
{
    // Reproducible bytes that differ between the two fingers of an employee. For id 1, finger 1
    // the first byte is 131 + 71 = 202; at i = 5 the sum is 267, which the mask wraps to 11.
    QByteArray t(338, '\0');
    for (int i = 0; i < t.size(); ++i)
        t[i] = char((id * 131 + finger * 71 + i * 13) & 0xFF);
    return t;
}

// A program folder with a database of `count` employees and both template files of each.
bool fillProgramFolder(const QString& appDir, int count, Database& db)
{
    // The folder has to exist first, since SQLite creates a database file but not the folders
    // above it.
    QDir().mkpath(appDir);
    if (!Database::createBlankSqlite(appDir + QStringLiteral("Chronex.db")) || !db.open(QString(), appDir))
        return false;
    QSqlQuery q(db.connection());
    // One transaction around all inserts; otherwise SQLite would commit each row on its own, which
    // makes filling thousands of rows far slower.
    db.connection().transaction();
    q.prepare(QStringLiteral("INSERT INTO Userinfo (Userid, Name, Pwd, Cardnum, MGFlag) VALUES (?, ?, ?, ?, ?)"));
    for (int id = 1; id <= count; ++id) {
        q.addBindValue(id);
        // Cut to 10 characters, so names repeat from id 100 on: "Employee100" becomes
        // "Employee10". Only the id tells such rows apart.
        q.addBindValue(QStringLiteral("Employee%1").arg(id).left(10));
        // Stays within 1000 to 9999, so it has four digits for every id; id 9000 starts again at
        // 1000.
        q.addBindValue(QString::number(1000 + id % 9000));
        q.addBindValue(QString::number(100000 + id));
        // Every 50th employee gets the flag, 100 of 5000.
        q.addBindValue(id % 50 == 0 ? 1 : 0);
        if (!q.exec())
            return false;
    }
    db.connection().commit();
    // A plain TemplateFolder without timers, so preparing the files does not enter the printed
    // figures.
    TemplateFolder folder(appDir);
    for (int id = 1; id <= count; ++id)
        for (int finger = 1; finger <= 2; ++finger)
            if (!folder.write(std::uint64_t(id), finger, benchTemplate(id, finger)))
                return false;
    return folder.sync();
}

// The database, file and sync times are parts of `seconds` and may be summed. asideSeconds runs in
// parallel with the exchanges and must stay out of that sum.
struct Run {
    bool ok = false;
    double seconds = 0;
    double dbSeconds = 0;
    double fileSeconds = 0;  // on the operation's thread, and waiting for the writer's
    double asideSeconds = 0; // on the writer's thread
    double syncSeconds = 0;
    long rssDeltaKb = 0;
};

// Runs one restore or backup with the timing wrappers in place. `employees` is the source for a
// restore and the destination for a backup. If the terminal does not open, ok stays false and the
// time is that of the attempt.
Run runOperation(TerminalLink& link, bool backup, TerminalEmployees& employees, const QString& appDir,
                 const TerminalCodePage& codePage)
{
    // Declared ahead of the wrappers, which hold references to these counters, so they are
    // destroyed after them.
    qint64 dbNs = 0, fileNs = 0, asideNs = 0, syncNs = 0;
    std::int64_t waitNs = 0;
    TimedEmployees timedEmployees(employees, dbNs);
    TimedTemplates templates(appDir, fileNs, asideNs, syncNs);
    TransferContext c;
    c.employees = &timedEmployees;
    c.templates = &templates;
    c.codePage = &codePage;
    c.templateWaitNs = &waitNs;
    Run run;
    const long rss = residentKb();
    QElapsedTimer timer;
    timer.start();
    if (link.OpenTerminal()) {
        const std::uint64_t id = std::uint64_t(link.CurrentTerminal.TerminalId);
        run.ok = backup ? BackupEmployees(link, id, c) : RestoreEmployees(link, id, c);
        link.CloseTerminal();
    }
    // Unlike the bare measurement, this time includes opening and closing the terminal.
    run.seconds = timer.nsecsElapsed() / 1e9;
    run.dbSeconds = dbNs / 1e9;
    // Waiting for the writer thread holds the operation up just as its own file work does, so both
    // count: 0.2 s of own work and 0.3 s of waiting give 0.5 s.
    run.fileSeconds = (fileNs + waitNs) / 1e9;
    run.asideSeconds = asideNs / 1e9;
    run.syncSeconds = syncNs / 1e9;
    run.rssDeltaKb = residentKb() - rss;
    return run;
}

// Exchanges per second of the bare counts command on the same link.
double bareExchangesPerSecond(TerminalLink& link, int exchanges)
{
    // Opened before the clock starts, and the time is taken before closing, so the rate covers the
    // exchanges alone. A failed open or exchange gives 0.
    if (!link.OpenTerminal())
        return 0;
    TerminalCounts counts;
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < exchanges; ++i)
        if (!GetTerminalCounts(link, std::uint64_t(link.CurrentTerminal.TerminalId), counts))
            return 0;
    const double seconds = timer.nsecsElapsed() / 1e9;
    link.CloseTerminal();
    return exchanges / seconds;
}

QByteArray firstLine(QProcess& p)
{
    QElapsedTimer t;
    t.start();
    // waitForReadyRead moves the process's output along without a running event loop. After 5 s
    // the loop gives up, and the result may then be empty.
    while (!p.canReadLine() && t.elapsed() < 5000)
        p.waitForReadyRead(100);
    return p.readLine().trimmed();
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    int count = 5000;
    QList<int> modes {int(lmLanServer), int(lmLanClient)};
    for (int i = 1; i < argc; ++i) {
        const QByteArray arg(argv[i]);
        if (arg == "--link" && i + 1 < argc) {
            const QByteArray which(argv[++i]);
            // Any value other than "client" selects the server link.
            modes = {which == "client" ? int(lmLanClient) : int(lmLanServer)};
        } else if (arg.toInt() > 0) {
            count = arg.toInt();
        }
    }
    // Rounds up, so a last, partly filled batch counts as an exchange too.
    const int batches = (count + TerminalUserRecord::NarrowBatch - 1) / TerminalUserRecord::NarrowBatch;
    // Calculated, not counted on the link: one exchange per batch of user records and one per
    // template, so 5000 employees need 10000 for the templates alone.
    const int restoreExchanges = batches + 2 * count;
    const int backupExchanges = 1 + batches + 2 * count;
    const QString termsim = QCoreApplication::applicationDirPath() + QStringLiteral("/../bin/termsim");

    // Declared before the source database, so the database object is destroyed before the folder
    // is removed.
    QTemporaryDir dir;
    const QString source = dir.path() + QStringLiteral("/source/");
    Database sourceDb(QStringLiteral("bench-source"));
    if (!fillProgramFolder(source, count, sourceDb)) {
        std::fprintf(stderr, "cannot fill the program folder\n");
        return 1;
    }
    SystemClock& clock = SystemClock::instance();
    QDir(source).mkpath(QStringLiteral("Log"));
    CommLog log(source, clock);
    const TerminalCodePage codePage;

    std::printf("%d employees, 2 fingers each; termsim over loopback; SQLite as the program keeps it\n", count);
    std::printf("ex/s: exchanges per second; bare: the counts command alone on the same link\n"
                "PC share: database + template files (+ their one flush) of the run's time\n"
                "files: on the operation's thread and waiting for the writer thread; aside: the writer\n"
                "thread's own, while the exchanges go on (not in the share)\n");
    std::printf("%-11s %-8s %9s %9s %8s %9s %8s %9s %7s %7s %7s %9s\n", "link", "run", "exchanges", "ex/s", "of bare",
                "seconds", "PC share", "database", "files", "aside", "flush", "rss kB");
    int failures = 0;
    for (const int mode : modes) {
        PeerServer server(clock, log);
        QProcess terminal;
        TerminalLinkSettings settings;
        TerminalLink link(log, nullptr, &server, settings);
        link.CurrentTerminal.TerminalId = 7;
        link.CurrentTerminal.LinkMode = mode;
        if (mode == lmLanServer) {
            // Port 0 lets the system choose a free port, which termsim reports in its first line:
            // "listening 40123" gives 40123 after the 10 characters of the prefix.
            terminal.start(termsim, {"--listen", "0", "--id", "7"});
            const QByteArray line = firstLine(terminal);
            if (!line.startsWith("listening ")) {
                std::fprintf(stderr, "termsim did not start: %s\n", line.constData());
                return 1;
            }
            settings.lanPort = std::uint16_t(line.mid(10).toUInt());
            // The link was built before the port was known, so the changed settings are handed
            // over again.
            link.setSettings(settings);
            link.CurrentTerminal.IpAddress = QStringLiteral("127.0.0.1");
        } else {
            PeerServer::Settings ps;
            // Here too the system picks the port, so the server must be started before
            // server.port() is passed to termsim.
            ps.port = 0;
            ps.listenAddress = QStringLiteral("127.0.0.1");
            if (!server.start(ps))
                return 1;
            server.setRegistry({{QStringLiteral("1"), QStringLiteral("7")}});
            terminal.start(termsim, {"--connect", QStringLiteral("127.0.0.1:%1").arg(server.port()), "--id", "7"});
            firstLine(terminal);
            QElapsedTimer wait;
            wait.start();
            // The terminal dials in by itself, so the link can only be used once the server lists
            // it as a peer. After 3 s the run goes on regardless.
            while (!server.findPeer(QStringLiteral("7")) && wait.elapsed() < 3000)
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        const double bare = bareExchangesPerSecond(link, 2000);

        SqlTerminalEmployees sourceEmployees(sourceDb.connection());
        // The restore has to come first: it fills the newly started terminal with the employees
        // that the backup then reads.
        const Run restore = runOperation(link, false, sourceEmployees, source, codePage);

        // Each link gets an empty target of its own, so the rows and files counted below come from
        // this backup alone.
        const QString target = dir.path() + QStringLiteral("/target%1/").arg(mode);
        QDir().mkpath(target);
        Database targetDb(QStringLiteral("bench-target-%1").arg(mode));
        if (!Database::createBlankSqlite(target + QStringLiteral("Chronex.db")) || !targetDb.open(QString(), target))
            return 1;
        SqlTerminalEmployees targetEmployees(targetDb.connection());
        const Run backup = runOperation(link, true, targetEmployees, target, codePage);
        const int kept = targetEmployees.count();
        const int files = int(QDir(target + QStringLiteral("Template")).entryList(QDir::Files).size());
        // A run passes only if every employee arrived with both templates: 5000 rows and 10000
        // files for 5000 employees.
        failures += (!restore.ok || !backup.ok || kept != count || files != 2 * count) ? 1 : 0;

        for (const auto& [name, run, exchanges] :
             {std::tuple {"restore", restore, restoreExchanges}, std::tuple {"backup", backup, backupExchanges}}) {
            const double rate = exchanges / run.seconds;
            const double pc = run.dbSeconds + run.fileSeconds + run.syncSeconds;
            std::printf("%-11s %-8s %9d %9.0f %7.0f%% %9.2f %7.1f%% %8.2fs %6.2fs %6.2fs %6.2fs %9ld%s\n",
                        mode == lmLanServer ? "LAN server" : "LAN client", name, exchanges, rate, 100 * rate / bare,
                        run.seconds, 100 * pc / run.seconds, run.dbSeconds, run.fileSeconds, run.asideSeconds,
                        run.syncSeconds, run.rssDeltaKb, run.ok ? "" : "  FAILED");
        }
        // Each link starts a termsim of its own, so this one is ended, with up to 3 s to exit,
        // before the next begins.
        terminal.terminate();
        terminal.waitForFinished(3000);
        server.stop();
    }
    // Only failed or incomplete transfers set the exit code; a slow run still returns 0.
    return failures ? 1 : 0;
}
