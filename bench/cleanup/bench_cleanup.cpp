// Fills a database with clock records, clears the oldest nine tenths of them and compacts the
// file, printing each step's time against a copy of the database file by `cp` in the same run.
//
//   bench_cleanup [--punches N] [--dir FOLDER]

#include "DatabaseCompaction.h"
#include "DateText.h"
#include "Database.h"
#include "ObsoleteData.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <cstdio>

namespace {

// The fallback applies when the option is absent or has no word after it. A word that is not a
// number becomes 0.
int argInt(const QStringList& args, const QString& name, int fallback)
{
    const int i = int(args.indexOf(name));
    return i >= 0 && i + 1 < args.size() ? args.at(i + 1).toInt() : fallback;
}

QString argText(const QStringList& args, const QString& name)
{
    const int i = int(args.indexOf(name));
    return i >= 0 && i + 1 < args.size() ? args.at(i + 1) : QString();
}

// Counts a megabyte as 1048576 bytes.
double mb(qint64 bytes)
{
    return double(bytes) / (1024.0 * 1024.0);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const int punches = argInt(args, QStringLiteral("--punches"), 2000000);
    const QString base = argText(args, QStringLiteral("--dir"));
    // Qt replaces XXXXXX with characters that make the name unique and removes the folder when dir
    // is destroyed. --dir decides which disk is measured. dir is declared before the database
    // object, so it is destroyed after it.
    QTemporaryDir dir(base.isEmpty() ? QDir::tempPath() + QStringLiteral("/bench-cleanup-XXXXXX")
                                     : base + QStringLiteral("/bench-cleanup-XXXXXX"));
    const QString folder = dir.path() + QLatin1Char('/');
    const QString file = folder + QLatin1String(kDatabaseFileName);
    // The blank file has to be there under the name kDatabaseFileName before open() is given the
    // folder.
    if (!Database::createBlankSqlite(file)) {
        std::fprintf(stderr, "cannot make the database\n");
        return 1;
    }
    Database database(QStringLiteral("bench"));
    if (!database.open(QString(), folder)) {
        std::fprintf(stderr, "cannot open the database: %s\n", qPrintable(database.lastError()));
        return 1;
    }

    // Four punches a day for 5000 employees: 2 million records are 100 days.
    const int employees = 5000;
    const int perDay = employees * 4;
    // Rounds up, so a part of a day counts as a day: 2000000 punches are 100 days, 2000001 are
    // 101.
    const int days = (punches + perDay - 1) / perDay;
    const QDate first(2023, 1, 1);
    QElapsedTimer timer;
    timer.start();
    {
        // The block ends the life of this connection handle and its query before the timed steps
        // begin.
        QSqlDatabase db = database.connection();
        // Relaxed for the fill only. It is switched back after the commit, so the deletion and
        // compaction run with the ordinary setting.
        Database::deferDurableCommits(db, true);
        db.transaction();
        QSqlQuery q(db);
        q.prepare(QStringLiteral("INSERT INTO Checkinout (Userid, CheckTime, CheckType, Sensorid) VALUES (?, ?, ?, ?)"));
        const int times[4] = {8 * 3600, 12 * 3600, 13 * 3600, 17 * 3600};
        for (int n = 0; n < punches; ++n) {
            // Splits the running number into day, employee and punch of the day. For n = 20005 the
            // day is 1, the user 1 + 5 / 4 = 2 and the slot 1, which is the 12:00 punch.
            const int day = n / perDay;
            const int user = 1 + (n % perDay) / 4;
            const int slot = n % 4;
            q.addBindValue(user);
            // The shift by user % 600 seconds stays below ten minutes: user 599 punches at
            // 08:09:59, user 600 at 08:00:00 again.
            q.addBindValue(DateText::toDb(DateText::wallClock(first.addDays(day), times[slot] + user % 600)));
            q.addBindValue(slot % 2 ? QStringLiteral("1") : QStringLiteral("0"));
            q.addBindValue(QStringLiteral("1"));
            if (!q.exec()) {
                std::fprintf(stderr, "insert failed: %s\n", qPrintable(q.lastError().text()));
                return 1;
            }
        }
        // Releases the statement before the commit and the change of settings.
        q.finish();
        db.commit();
        Database::deferDurableCommits(db, false);
        // Moves the log's pages into the database file and empties the log. Without it fullSize
        // could miss rows still in the log, and walSize below would include the fill as well as
        // the deletion.
        QSqlQuery(db).exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
    }
    const qint64 fillMs = timer.elapsed();
    const qint64 fullSize = QFileInfo(file).size();

    // Nine tenths of the days are older than the clean-up date.
    const QDate before = first.addDays(days - days / 10);
    timer.restart();
    // For 100 days the date is 2023-01-01 plus 90, which is 2023-04-01. With fewer than ten days
    // days / 10 is 0 and the date lies just after the last day.
    const ObsoleteData::Result cleared = ObsoleteData::clear(database.connection(), before, true, true);
    const qint64 deleteMs = timer.elapsed();
    if (!cleared.ok) {
        std::fprintf(stderr, "clean-up failed: %s\n", qPrintable(cleared.error));
        return 1;
    }
    // Read right after the deletion, before the compaction can change the log. A log file that
    // does not exist counts as 0 bytes.
    const qint64 walSize = QFileInfo(file + QStringLiteral("-wal")).size();

    // The bare operation: a copy of the database file as it stands before the compaction
    // (another process, so this process's locks on the file stay as they are).
    timer.restart();
    // Waits for cp to end and returns its exit code, or a negative number if it could not start or
    // crashed; everything but 0 ends the run.
    const int cp = QProcess::execute(QStringLiteral("cp"), {file, folder + QStringLiteral("copy.db")});
    const qint64 copyMs = timer.elapsed();
    if (cp != 0) {
        std::fprintf(stderr, "cp failed\n");
        return 1;
    }
    // The same copy made durable, as the compaction makes its new file (sync of the copy alone).
    QFile::remove(folder + QStringLiteral("copy.db"));
    // The first copy is already gone, so this cp also creates a new file and does not overwrite an
    // old one.
    timer.restart();
    // The words after the script become $0 and $1, so paths with spaces need no quoting of their
    // own. The && skips the sync when cp fails and passes its exit code on.
    const int cpSync = QProcess::execute(QStringLiteral("sh"), {QStringLiteral("-c"), QStringLiteral("cp \"$0\" \"$1\" && sync \"$1\""),
                                                              file, folder + QStringLiteral("copy.db")});
    const qint64 copySyncMs = timer.elapsed();
    // Gives the copy's disk space back before the compaction, whether or not the copy succeeded.
    QFile::remove(folder + QStringLiteral("copy.db"));
    if (cpSync != 0) {
        std::fprintf(stderr, "cp and sync failed\n");
        return 1;
    }

    timer.restart();
    const CompactionResult compacted = CompactDatabaseInPlace(database);
    const qint64 compactMs = timer.elapsed();
    // Both flags are needed: without a reopened database the count below would have no connection
    // to run on.
    if (!compacted.compacted || !compacted.reopened) {
        std::fprintf(stderr, "compaction failed: %s\n", qPrintable(compacted.error));
        return 1;
    }
    // Fetches the connection anew, since the compaction reports reopening the database.
    QSqlQuery count(database.connection());
    count.exec(QStringLiteral("SELECT count(*) FROM Checkinout"));
    const qint64 left = count.next() ? count.value(0).toLongLong() : -1;
    count.finish();

    // A copy too quick to measure counts as 1 ms, so the ratios below never divide by zero.
    const double copy = copyMs > 0 ? double(copyMs) : 1.0;
    std::printf("clock records            %d (%d days of %d employees), filled in %lld ms\n", punches, days, employees,
                static_cast<long long>(fillMs));
    std::printf("database file            %.1f MB\n", mb(fullSize));
    std::printf("deleted                  %d records, %lld left\n", cleared.punches, static_cast<long long>(left));
    std::printf("cp of the file           %lld ms (%.1f MB)\n", static_cast<long long>(copyMs), mb(fullSize));
    std::printf("cp and sync of the copy  %lld ms\n", static_cast<long long>(copySyncMs));
    std::printf("deletion                 %lld ms   %.2f x cp   (write-ahead log %.1f MB)\n",
                static_cast<long long>(deleteMs), double(deleteMs) / copy, mb(walSize));
    std::printf("compaction               %lld ms   %.2f x cp   (goal: at most 3 x), %.2f x cp and sync\n",
                static_cast<long long>(compactMs), double(compactMs) / copy,
                double(compactMs) / double(copySyncMs > 0 ? copySyncMs : 1));
    // The size is read again here, after the compaction; fullSize above is the size after the
    // fill.
    std::printf("database file afterwards %.1f MB\n", mb(QFileInfo(file).size()));
    return 0;
}
