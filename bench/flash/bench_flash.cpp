// The flash-disk transfers against the bare file work of the same run:
//   - a bak.kq of N records (all new, then all again, so every one is refused as repeated)
//     against reading the file's bytes in the same blocks;
//   - the export of E employees with two templates each against writing and flushing the
//     three files' bytes, and against reading the template files alone.
//   bench_flash [records=100000] [employees=5000]
// The program's own database settings (write-ahead log, one flush per file) and the window's
// message pump once per record apply.
#include "Database.h"
#include "FlashContext.h"
#include "FlashDisk.h"
#include "FlashEmployeeExport.h"
#include "FlashEmployees.h"
#include "FlashRecordImport.h"
#include "TemplateFolder.h"
#include "TerminalEmployees.h"
#include "TerminalUserRecord.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace {

// Reads the timer without restarting it, so a later call on the same timer includes the earlier
// span.
double seconds(QElapsedTimer& t)
{
    return t.nsecsElapsed() / 1e9;
}

// Builds the record file in memory: a three-byte count, then 14 bytes for each record, with
// numbers stored high byte first. The count 100000 becomes 01 86 A0, and three bytes hold at most
// 16777215.
QByteArray recordFile(int count, int employees)
{
    QByteArray out(3, '\0');
    out[0] = char(count >> 16);
    out[1] = char((count >> 8) & 0xFF);
    out[2] = char(count & 0xFF);
    // Times are whole seconds counted from 2000-01-02. Up to 2024-03-05 that is 8829 days, or
    // 762825600 seconds, which fits 32 bits.
    const std::uint32_t base = std::uint32_t(QDate(2000, 1, 2).daysTo(QDate(2024, 3, 5))) * 86400u;
    for (int i = 0; i < count; ++i) {
        // The ids run from 1 to employees and start over: with 5000 employees record 5000 belongs
        // to employee 1 again.
        const std::uint32_t id = 1 + std::uint32_t(i % employees);
        // Seven seconds lie between neighbours, so no two records share a time and none repeats
        // another within the file. 100000 records span a little over eight days.
        const std::uint32_t t = base + std::uint32_t(i) * 7u;
        // The id fills bytes 1 to 4 and the time bytes 5 to 8, counted from 0. Byte 10 alternates
        // between 0 and 1.
        const char r[14] = {0, char(id >> 24), char(id >> 16), char(id >> 8), char(id), char(t >> 24), char(t >> 16),
                            char(t >> 8), char(t), 0, char(i % 2), 0, 0, 0};
        // The length is given because the record contains zero bytes, at which a plain text append
        // would stop.
        out.append(r, 14);
    }
    return out;
}

// Reads a file in the blocks the import reads it in.
double bareRead(const QString& path)
{
    QElapsedTimer t;
    // Started before the open, so opening and closing the file count as part of the bare work.
    t.start();
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY);
    QByteArray buffer(64 * 1024, '\0');
    std::uint64_t sum = 0;
    ssize_t n = 0;
    // read() returns 0 at the end of the file and -1 on an error, and both end the loop.
    while ((n = ::read(fd, buffer.data(), std::size_t(buffer.size()))) > 0)
        sum += std::uint8_t(buffer[0]);
    ::close(fd);
    (void)sum;
    return seconds(t);
}

// Writes and flushes files of these sizes, as the export does, then removes them.
double bareWrite(const QString& folder, const QList<qint64>& sizes)
{
    QElapsedTimer t;
    t.start();
    const QByteArray block(64 * 1024, 'x');
    for (int i = 0; i < sizes.size(); ++i) {
        const QString path = folder + QStringLiteral("/bare%1").arg(i);
        const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        // Writes full blocks and then the rest: 150000 bytes go out as 65536, 65536 and 18928. The
        // count may drop below zero, which ends the loop. A size of 0 leaves an empty file that is
        // still flushed.
        for (qint64 left = sizes[i]; left > 0; left -= block.size())
            if (::write(fd, block.constData(), std::size_t(qMin<qint64>(left, block.size()))) < 0)
                break;
        ::fsync(fd);
        ::close(fd);
    }
    // Flushing a file does not guarantee that its directory entry is on disk, so the folder is
    // flushed too.
    const int dir = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY);
    ::fsync(dir);
    ::close(dir);
    // Taken before the files are removed, so the removal is not counted.
    const double s = seconds(t);
    for (int i = 0; i < sizes.size(); ++i)
        QFile::remove(folder + QStringLiteral("/bare%1").arg(i));
    return s;
}

// A table name cannot be bound as a value, so it is put into the text. A failed query gives -1,
// which matches no expected record count and so shows up as a failure in main.
int rowCount(const Database& db, const char* table)
{
    QSqlQuery q(db.connection());
    return q.exec(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(table))) && q.next() ? q.value(0).toInt() : -1;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // The arguments go by position. A missing one, one that is not a number and one below 1 all
    // give the default.
    const int records = argc > 1 && QByteArray(argv[1]).toInt() > 0 ? QByteArray(argv[1]).toInt() : 100000;
    const int employeeCount = argc > 2 && QByteArray(argv[2]).toInt() > 0 ? QByteArray(argv[2]).toInt() : 5000;

    QTemporaryDir dir;
    const QString appDir = dir.path() + QStringLiteral("/app/");
    const QString root = dir.path() + QStringLiteral("/disk");
    QDir().mkpath(appDir);
    // Creates the disk folder and the subfolder that receives bak.kq in one call.
    QDir().mkpath(root + QStringLiteral("/12345"));
    if (!Database::createBlankSqlite(appDir + QStringLiteral("Chronex.db")))
        return 1;
    Database db(QStringLiteral("bench-flash"));
    if (!db.open(QString(), appDir)) {
        std::fprintf(stderr, "cannot open the database\n");
        return 1;
    }

    TemplateFolder templates(appDir);
    {
        QSqlDatabase c = db.connection();
        // Holds all employee inserts in one transaction. The whole set-up, templates included, is
        // finished before the first timer starts.
        c.transaction();
        QSqlQuery q(c);
        q.prepare(QStringLiteral("INSERT INTO Userinfo (Userid, Name, Pwd, Cardnum, MGFlag) VALUES (?, ?, ?, ?, 0)"));
        for (int id = 1; id <= employeeCount; ++id) {
            q.addBindValue(id);
            q.addBindValue(QStringLiteral("User%1").arg(id));
            q.addBindValue(QString::number(id % 1000000));
            q.addBindValue(QString::number(1000000 + id));
            q.exec();
            // Each employee gets two templates of 338 equal bytes. The check of the exported
            // file's size below relies on both numbers.
            for (int finger = 1; finger <= 2; ++finger)
                templates.write(std::uint64_t(id), finger, QByteArray(338, char(id + finger)));
        }
        c.commit();
        templates.sync();
    }

    SqlTerminalEmployees employees(db.connection());
    SqlFlashEmployees flashEmployees(db.connection());
    TerminalCodePage codePage;
    int lineCount = 0;
    FlashContext context;
    // The context keeps plain addresses, so employees, templates, codePage and flashEmployees have
    // to outlive it. As locals declared before it they are destroyed after it.
    context.transfer.employees = &employees;
    context.transfer.templates = &templates;
    context.transfer.codePage = &codePage;
    // Memo lines are only counted, by reference, so the loop below can reset the counter for each
    // pass.
    context.transfer.memo.addLine = [&](const QString&) { ++lineCount; };
    context.transfer.pump = [] { QCoreApplication::processEvents(); };
    context.flashEmployees = &flashEmployees;
    context.database = db.connection();
    const FlashDisk disk(root);

    const QString kq = root + QStringLiteral("/12345/bak.kq");
    {
        // The inner block closes the file, and so writes out Qt's buffer, before anything reads
        // it.
        QFile f(kq);
        f.open(QIODevice::WriteOnly);
        f.write(recordFile(records, employeeCount));
    }
    std::printf("flash-disk record import: %d records of %d employees; export: %d employees, 2 templates each\n",
                records, employeeCount, employeeCount);
    std::printf("%-26s %10s %10s %10s  %s\n", "run", "seconds", "bare s", "ratio", "result");
    int failures = 0;
    // Both passes read the same file, and their order matters: the second finds its records
    // repeated only because the first stored them.
    for (const char* pass : {"import, all new", "import, all repeated"}) {
        const double bare = bareRead(kq);
        lineCount = 0;
        QElapsedTimer t;
        t.start();
        ReadFlashDiskRecords(disk, context);
        const double s = seconds(t);
        const int rows = rowCount(db, "Checkinout");
        // The second pass must leave the count where the first put it, so both compare with the
        // same number. A mismatch is noted and the run goes on.
        failures += rows == records ? 0 : 1;
        std::printf("%-26s %10.3f %10.4f %10.0f  %d rows, %d memo lines\n", pass, s, bare, s / bare, rows, lineCount);
    }

    QElapsedTimer t;
    t.start();
    const bool exported = BackupEmployeesToFlashDisk(disk, context);
    const double exportSeconds = seconds(t);
    // Sizes are read after the export has made the files, so that bareWrite produces the same
    // number of bytes.
    const QList<qint64> sizes {QFileInfo(root + QStringLiteral("/bak.yg2")).size(),
                               QFileInfo(root + QStringLiteral("/bak.yg5")).size(),
                               QFileInfo(root + QStringLiteral("/bak.zw")).size()};
    const double bare = bareWrite(root, sizes);
    QElapsedTimer r;
    r.start();
    // One buffer serves all reads. Only successful reads are counted, and that count is printed as
    // the number of template files.
    QByteArray tpl;
    int read = 0;
    for (int id = 1; id <= employeeCount; ++id)
        for (int finger = 1; finger <= 2; ++finger)
            read += templates.read(std::uint64_t(id), finger, tpl) ? 1 : 0;
    const double templateRead = seconds(r);
    // Each template takes 344 bytes in bak.zw, its 338 and 6 more, after 3 bytes at the start. For
    // 5000 employees that is 3 + 344 x 10000 = 3440003 bytes.
    failures += exported && sizes[2] == 3 + 344 * qint64(2 * employeeCount) ? 0 : 1;
    std::printf("%-26s %10.3f %10.4f %10.1f  %lld + %lld + %lld bytes\n", "export", exportSeconds, bare,
                exportSeconds / bare, sizes[0], sizes[1], sizes[2]);
    // The ratio here is against the bare write of the three files, as in the line before.
    std::printf("%-26s %10.3f %10s %10.1f  of the export: reading the %d template files alone\n", "  template files",
                templateRead, "", templateRead / bare, read);
    // Only wrong row counts, a failed export or a wrong size give exit code 1; slow times do not.
    return failures ? 1 : 0;
}
