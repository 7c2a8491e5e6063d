// The statistics run over a synthetic database: prints the time to load the inputs, the time to
// compute and the time of a bare scan of the same punch rows. With --db it runs on a given
// database file and period instead and writes the four result tables as Data1.csv .. Data4.csv.
//
//   bench_attendance [--employees N] [--days N] [--keep FILE] [--rounds N] [--no-scan]
//   bench_attendance --db FILE --from yyyy-MM-dd --to yyyy-MM-dd --out DIR [--user ID | --dept ID]
//                    [--company TEXT] [--dateformat FORMAT]

#include "DateText.h"
#include "ResultCsv.h"
#include "RulesStore.h"
#include "Schema.h"
#include "StatInputLoader.h"

#include <QCoreApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QDir>
#include <QFile>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QVariant>

#include <sqlite3.h>
#include <sys/resource.h>

#include <cstdio>

namespace {

// Finds the first occurrence of the option and returns the word after it, taken as it stands. An
// absent option, or one that is the last word on the command line, gives the fallback.
QString argValue(const QStringList& args, const QString& name, const QString& fallback = {})
{
    const int i = args.indexOf(name);
    return i >= 0 && i + 1 < args.size() ? args.at(i + 1) : fallback;
}

// Linux gives ru_maxrss in kilobytes, hence the division. The figure is the high-water mark of the
// whole process and never goes down again, so the moment of the call decides which work it covers.
long peakRssMb()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024;
}

// Runs one statement outside the prepared ones. A failure goes to stderr with its SQL text, which
// keeps stdout for the measured figures.
bool exec(QSqlDatabase& db, const QString& sql)
{
    QSqlQuery q(db);
    if (!q.exec(sql)) {
        std::fprintf(stderr, "%s: %s\n", qPrintable(sql), qPrintable(q.lastError().text()));
        return false;
    }
    return true;
}

// Two duty periods 08:00-12:00 and 13:00-17:00; every employee punches four times a day
// around them; about 2 % of the days are leave; a three-day holiday reaches into the period.
bool buildSynthetic(QSqlDatabase& db, int employees, const QDate& first, int days)
{
    QString error;
    // The tables have to exist before the inserts below are prepared, because SQLite resolves
    // table and column names at that point.
    if (!Schema::createMissingTables(db, &error)) {
        std::fprintf(stderr, "schema: %s\n", qPrintable(error));
        return false;
    }
    exec(db, "PRAGMA synchronous=OFF");
    exec(db, "PRAGMA journal_mode=MEMORY");
    // One transaction spans all inserts. Without it each row would be a commit of its own and the
    // build would take far longer.
    db.transaction();
    // The lengths are in minutes and agree with the clock times: 08:00 to 12:00 is 240, 13:00 to
    // 17:00 is 240, and together they make the 480 of WorkDayLong.
    exec(db, "INSERT INTO BaseSet (WorkDay, Intime1, OutTime1, Intime2, Outtime2, Worklong1, Worklong2, LateTime, "
             "EarlyTime, OverTime, OverTime3, CalcLateTime, CalcEarlyTime, WorkDayLong, IsOT1, IsOT2, IsOT3, "
             "NoClockIn, NoClockout) VALUES ('YYYYYNN', '08:00', '12:00', '13:00', '17:00', 240, 240, 10, 10, "
             "30, 30, 60, 60, 480, 1, 1, 0, 1, 0)");
    // The ids 1 to 20 are the ones the employees below are spread over. The one argument fills
    // both places marked %1, the id and the name.
    for (int d = 1; d <= 20; ++d)
        exec(db, QStringLiteral("INSERT INTO Dept (Deptid, DeptName) VALUES (%1, 'Department %1')").arg(d));

    // The seed is fixed, so the same --employees and --days give the same rows in every build and
    // runs can be compared. Adding, dropping or moving a draw from rng changes all data after it.
    QRandomGenerator rng(20240301);
    QSqlQuery user(db);
    user.prepare("INSERT INTO Userinfo (Userid, Name, Deptid) VALUES (?, ?, ?)");
    QSqlQuery punch(db);
    punch.prepare("INSERT INTO Checkinout (Userid, CheckTime, CheckType, Sensorid) VALUES (?, ?, '0', '1')");
    QSqlQuery leave(db);
    leave.prepare("INSERT INTO UserLeave (Userid, BeginTime, EndTime, LeaveClassid, Whys) VALUES (?, ?, ?, ?, ?)");
    // Seconds since midnight, so 12 * 3600 stands for 12:00.
    const int base[4] = {8 * 3600, 12 * 3600, 13 * 3600, 17 * 3600};
    for (int e = 1; e <= employees; ++e) {
        user.addBindValue(e);
        user.addBindValue(QStringLiteral("Employee %1").arg(e));
        // Every 21st employee gets -1, an id that no Dept row has. The others get 1 to 20:
        // employee 20 goes to department 1, employee 41 to 2, employee 42 to -1.
        user.addBindValue(e % 21 == 0 ? -1 : e % 20 + 1);
        if (!user.exec())
            return false;
        for (int d = 0; d < days; ++d) {
            const QDate day = first.addDays(d);
            for (int p = 0; p < 4; ++p) {
                // The upper bound is exclusive, so the shift is -900 to 899 seconds and the 08:00
                // punch falls between 07:45:00 and 08:14:59. The windows around 12:00 and 13:00
                // end at 12:14:59 and start at 12:45:00, so a day's four punches stay in order.
                const int seconds = base[p] + int(rng.bounded(-15 * 60, 15 * 60));
                // Values are bound by position, in the order of the question marks. After exec()
                // the next addBindValue starts at the first placeholder again, so the query is
                // prepared once and reused for all rows.
                punch.addBindValue(e);
                punch.addBindValue(DateText::toDb(DateText::wallClock(day, seconds)));
                if (!punch.exec()) {
                    std::fprintf(stderr, "punch: %s\n", qPrintable(punch.lastError().text()));
                    return false;
                }
            }
            // Draws 0 to 99 and takes 0 and 1. With 5000 employees and 31 days that is about 3100
            // leaves out of 155000 employee days.
            if (rng.bounded(100) < 2) {
                leave.addBindValue(e);
                leave.addBindValue(DateText::toDb(DateText::wallClock(day, 8 * 3600)));
                // Half of the leaves end at 12:00 and cover the first duty period only; the others
                // run to 17:00 and cover both.
                leave.addBindValue(DateText::toDb(DateText::wallClock(day, (rng.bounded(2) ? 12 : 17) * 3600)));
                leave.addBindValue(int(rng.bounded(7)));
                leave.addBindValue(QStringLiteral("reason, %1").arg(d));
                if (!leave.exec())
                    return false;
            }
        }
    }
    // With the period starting on 2024-03-01 the first holiday begins on 29 February and lasts
    // through 2 March, so two of its three days count. For 31 days the second one lies 15 days in,
    // on 16 March.
    exec(db, QStringLiteral("INSERT INTO Holiday (Name, BDate, Days) VALUES ('Spring', '%1', 3), ('Mid', '%2', 1)")
                 .arg(DateText::toDb(first.addDays(-1)), DateText::toDb(first.addDays(days / 2))));
    return db.commit();
}

// Shared by both bare reads so that they time the same query. bareScan binds ?1 and ?2, while
// shellScan replaces these very characters in the text, so a change to the placeholders has to be
// made in both.
const char* const kBareSql = "SELECT Userid, CheckTime FROM Checkinout WHERE CheckTime BETWEEN ?1 AND ?2";

// The bare read: the period's punch rows through SQLite's own interface, every value touched.
qint64 bareScan(const QString& file, const QDate& first, const QDate& last, qint64* rows)
{
    // A connection of its own beside the Qt one, opened read-only. If it cannot be opened the
    // result is -1 and *rows keeps its value.
    sqlite3* handle = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(file).constData(), &handle, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
        return -1;
    QElapsedTimer timer;
    // Started after the open, so the time covers preparing, binding and stepping through the rows
    // but neither opening nor closing the file.
    timer.start();
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(handle, kBareSql, -1, &stmt, nullptr);
    const QByteArray from = DateText::dayStart(first).toUtf8(), to = DateText::dayEnd(last).toUtf8();
    sqlite3_bind_text(stmt, 1, from.constData(), int(from.size()), SQLITE_TRANSIENT);
    sqlite3_bind_text(stmt, 2, to.constData(), int(to.size()), SQLITE_TRANSIENT);
    qint64 n = 0, sum = 0;
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        sum += sqlite3_column_int64(stmt, 0);
        // Asking for both the length and the text makes SQLite deliver the value itself, not
        // merely step over the row.
        sum += sqlite3_column_bytes(stmt, 1) + (sqlite3_column_text(stmt, 1) ? 1 : 0);
        ++n;
    }
    sqlite3_finalize(stmt);
    const qint64 ms = timer.elapsed();
    sqlite3_close(handle);
    *rows = n;
    // The sum is used here so that the values read have a use. Employee ids in the synthetic data
    // start at 1 and lengths are not negative, so it cannot reach -1 there and the time is
    // returned.
    return sum == -1 ? -1 : ms;
}

// The same rows read by the sqlite3 shell (its output thrown away), or -1 without the shell.
qint64 shellScan(const QString& file, const QDate& first, const QDate& last)
{
    const QString shell = QStandardPaths::findExecutable(QStringLiteral("sqlite3"));
    if (shell.isEmpty())
        return -1;
    QString sql = QString::fromLatin1(kBareSql);
    // The shell gets plain SQL text without bound values, so the bounds are written in as quoted
    // literals.
    sql.replace(QStringLiteral("?1"), u'\'' + DateText::dayStart(first) + u'\'');
    sql.replace(QStringLiteral("?2"), u'\'' + DateText::dayEnd(last) + u'\'');
    QProcess p;
    p.setStandardOutputFile(QProcess::nullDevice());
    QElapsedTimer timer;
    // Started before the process, so the shell's own start-up is part of the time.
    timer.start();
    p.start(shell, {file, sql});
    // The shell gets 60 seconds. A timeout, a shell that does not start and a non-zero exit code
    // all count as no measurement.
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return -1;
    return timer.elapsed();
}

// Builds or reuses the database, then runs rounds of bare reads, load and compute, and prints the
// best time of each step. A failed load ends the run with exit code 1.
int runSynthetic(const QStringList& args)
{
    const int employees = argValue(args, "--employees", "5000").toInt();
    // The defaults make 5000 x 31 x 4 = 620000 punch rows.
    const int days = argValue(args, "--days", "31").toInt();
    const QDate first(2024, 3, 1);
    // The period includes both ends, so 31 days end on 2024-03-31.
    const QDate last = first.addDays(days - 1);
    QTemporaryDir dir;
    // The default file disappears with the temporary folder at the end of the function. A file
    // named by --keep lies outside it and stays.
    const QString file = argValue(args, "--keep", dir.filePath("bench.db"));

    QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "bench");
    db.setDatabaseName(file);
    if (!db.open())
        return 1;
    // A kept file that already has the table is used as it is: --employees then has no effect on
    // the data, while --days still sets the period.
    if (!Schema::hasTable(db, "Checkinout")) {
        QElapsedTimer build;
        build.start();
        if (!buildSynthetic(db, employees, first, days))
            return 1;
        std::printf("built %d employees x %d days x 4 punches in %lld ms\n", employees, days, build.elapsed());
    }

    // The rules are loaded once and copied into each round's input, so reading them is not part of
    // the load time.
    StatRunInput settings;
    if (!LoadAttendanceRules(db, settings.Rules))
        return 1;
    settings.Rules.Company = "Head office";
    const StatRunRequest request{first, last, std::nullopt, std::nullopt};

    qint64 rows = 0;
    const bool scanning = !args.contains("--no-scan");
    if (scanning)
        bareScan(file, first, last, &rows); // warm the file cache
    // -1 stands for not measured yet; keepBest replaces it with the first value it gets.
    qint64 bestScan = -1, bestShell = -1, bestLoad = -1, bestCompute = -1, bestOneThread = -1, bestTotal = -1;
    size_t dayRows = 0, recordRows = 0, leaveRows = 0;
    const int rounds = argValue(args, "--rounds", "3").toInt();
    // Keeps the smallest time, the one least disturbed by other work on the machine: 40, 35 and 38
    // ms leave 35.
    const auto keepBest = [](qint64& best, qint64 value) { best = best < 0 ? value : qMin(best, value); };
    for (int round = 0; round < rounds; ++round) {
        if (scanning) {
            keepBest(bestScan, bareScan(file, first, last, &rows));
            const qint64 shell = shellScan(file, first, last);
            // shellScan's -1 must not reach keepBest, where it would win as the smallest value.
            if (shell >= 0)
                keepBest(bestShell, shell);
        }

        QElapsedTimer timer;
        timer.start();
        // Each round fills a new input, so nothing loaded in an earlier round shortens this one.
        StatRunInput input;
        input.Rules = settings.Rules;
        if (!LoadStatInput(db, request, input))
            return 1;
        // restart() returns the load time and starts the compute time at once, so no gap lies
        // between the two.
        const qint64 load = timer.restart();
        int progressed = 0;
        const StatRunResult result = RunStatistics(input, [&](int, int, const StatEmployee&) { ++progressed; });
        const qint64 compute = timer.restart();
        keepBest(bestLoad, load);
        keepBest(bestCompute, compute);
        // The best total belongs to a single round and can exceed the sum of the best parts:
        // rounds of 100 + 50 and 90 + 70 ms give load 90, compute 50 and total 150.
        keepBest(bestTotal, load + compute);
        dayRows = result.Days.size();
        recordRows = result.Records.size();
        leaveRows = result.Leaves.size();
    }
    const long peakMb = peakRssMb();
    // The same run on the calling thread alone, for comparison (after the memory figure).
    for (int round = 0; round < rounds; ++round) {
        StatRunInput input;
        input.Rules = settings.Rules;
        if (!LoadStatInput(db, request, input))
            return 1;
        QElapsedTimer timer;
        // Started after the load, so only the computation is compared with the best compute time
        // above.
        timer.start();
        RunStatistics(input, {}, 1);
        keepBest(bestOneThread, timer.elapsed());
    }
    // A divisor of zero or -1 gives 0.0 instead of a division by zero or a negative factor. With
    // --no-scan bestScan stays -1 and the factor prints as 0.00.
    const auto ratio = [](qint64 a, qint64 b) { return b > 0 ? double(a) / double(b) : 0.0; };
    std::printf("punch rows %lld, daily rows %zu, punch list rows %zu, leave rows %zu\n", rows, dayRows, recordRows,
                leaveRows);
    std::printf("bare scan (SQLite)  %6lld ms\n", bestScan);
    if (bestShell >= 0)
        std::printf("bare read (shell)   %6lld ms  (sqlite3 shell, output discarded)\n", bestShell);
    std::printf("load inputs         %6lld ms\n", bestLoad);
    std::printf("compute             %6lld ms  (one thread: %lld ms)\n", bestCompute, bestOneThread);
    std::printf("whole run           %6lld ms  (%.2f x the bare scan", bestTotal, ratio(bestTotal, bestScan));
    if (bestShell >= 0)
        std::printf(", %.2f x the shell's read; goal at most 1.2", ratio(bestTotal, bestShell));
    std::printf(")\n");
    std::printf("peak memory         %6ld MB\n", peakMb);
    return 0;
}

// Loads the rules, runs one calculation and writes its tables. Unusable dates exit with 2, other
// failures with 1.
int runOnDatabase(const QStringList& args)
{
    const QString file = argValue(args, "--db");
    // A missing --from or --to gives an empty text, which parses to an invalid date and is caught
    // by the check below.
    const QDate first = QDate::fromString(argValue(args, "--from"), "yyyy-MM-dd");
    const QDate last = QDate::fromString(argValue(args, "--to"), "yyyy-MM-dd");
    QString out = argValue(args, "--out", ".");
    // The closing slash lets a file name be put directly behind the folder, as the final message
    // does.
    if (!out.endsWith('/'))
        out += '/';
    if (!first.isValid() || !last.isValid()) {
        std::fprintf(stderr, "--from and --to take yyyy-MM-dd\n");
        return 2;
    }
    QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "bench");
    db.setDatabaseName(file);
    // Connect options take effect only when the connection opens, so they are set before open().
    // In this mode SQLite also refuses to create a missing file.
    db.setConnectOptions("QSQLITE_OPEN_READONLY");
    if (!db.open()) {
        std::fprintf(stderr, "%s: %s\n", qPrintable(file), qPrintable(db.lastError().text()));
        return 1;
    }
    StatRunInput settings;
    QString error;
    // Read-only: an empty BaseSet keeps the built-in rules instead of getting its default row.
    if (!LoadAttendanceRules(db, settings.Rules, &error))
        std::fprintf(stderr, "rules: %s (built-in rules used)\n", qPrintable(error));
    // Set after the rules are loaded, so the command line has the last word on the company text.
    settings.Rules.Company = argValue(args, "--company", "Head office");
    settings.DateFmt = argValue(args, "--dateformat", "yyyy-MM-dd");
    StatRunRequest request{first, last, std::nullopt, std::nullopt};
    // --user wins when both options are given. With neither, both filters stay empty.
    if (args.contains("--user"))
        request.Userid = argValue(args, "--user").toInt();
    else if (args.contains("--dept"))
        request.Deptid = argValue(args, "--dept").toInt();

    const StatRunOutcome outcome = RunStatisticsOnDatabase(db, request, settings);
    // Done is the only status that goes on to the writing; the other three report and exit with 1.
    switch (outcome.status) {
    case StatRunOutcome::Status::ReversedPeriod: std::fprintf(stderr, "reversed period\n"); return 1;
    case StatRunOutcome::Status::NoEmployees: std::fprintf(stderr, "no employees\n"); return 1;
    case StatRunOutcome::Status::DatabaseError: std::fprintf(stderr, "%s\n", qPrintable(outcome.error)); return 1;
    case StatRunOutcome::Status::Done: break;
    }
    // Creates missing parent folders too and accepts a folder that already exists.
    QDir().mkpath(out);
    if (!ResultCsv::writeAll(out, outcome.result, {}, &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    // Both times come from the outcome, so writing the CSV files is in neither.
    std::printf("load %lld ms, compute %lld ms; wrote %sData1.csv .. Data4.csv\n", outcome.loadMs, outcome.computeMs,
                qPrintable(out));
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    // Qt finds its SQL driver plugins through the application object, so it has to exist before a
    // database is opened.
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    return args.contains("--db") ? runOnDatabase(args) : runSynthetic(args);
}
