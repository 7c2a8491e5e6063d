// Imports a full sheet of clock records (rows 2 to 65535) from an .xlsx file written by
// libxlsxwriter and from an .xls file, into a blank SQLite database each time. Prints the time
// of reading the sheet and of storing its rows, against a plain insert of the same rows from
// memory in one transaction measured in the same run. For the .xls file it also prints how long
// the binary-workbook library takes to open it alone, the part of the read outside this program.
//
//   bench_punch_import [--dir FOLDER]   (the workbooks and the database are left in FOLDER)

#include "BiffWorkbook.h"
#include "DateText.h"
#include "Database.h"
#include "PunchImport.h"
#include "Workbook.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <freexl.h>
#include <xlsxwriter.h>

#include <cstdio>

namespace {

constexpr int kRows = PunchImport::kLastRow - 1;
const QDate kFirstDay(2024, 1, 1);

QDateTime punchTime(int n)
{
    return DateText::wallClock(kFirstDay.addDays(n / 2000), 8 * 3600 + (n % 2000) * 7);
}

bool writeXlsx(const QString& path)
{
    lxw_workbook* wb = workbook_new(QFile::encodeName(path).constData());
    if (!wb)
        return false;
    lxw_worksheet* ws = workbook_add_worksheet(wb, "Records");
    lxw_format* when = workbook_add_format(wb);
    format_set_num_format(when, "yyyy-mm-dd hh:mm:ss");
    worksheet_write_string(ws, 0, 0, "ID", nullptr);
    worksheet_write_string(ws, 0, 1, "Time", nullptr);
    worksheet_write_string(ws, 0, 2, "Type", nullptr);
    worksheet_write_string(ws, 0, 3, "Source", nullptr);
    for (int n = 0; n < kRows; ++n) {
        const QDateTime t = punchTime(n);
        lxw_datetime dt{t.date().year(), t.date().month(), t.date().day(), t.time().hour(), t.time().minute(),
                        double(t.time().second())};
        worksheet_write_number(ws, lxw_row_t(n + 1), 0, 1 + n % 2000, nullptr);
        worksheet_write_datetime(ws, lxw_row_t(n + 1), 1, &dt, when);
        worksheet_write_string(ws, lxw_row_t(n + 1), 2, n % 2 ? "1" : "0", nullptr);
        worksheet_write_number(ws, lxw_row_t(n + 1), 3, 12, nullptr);
    }
    return workbook_close(wb) == LXW_NO_ERROR;
}

bool writeXls(const QString& path)
{
    QList<QVariantList> rows{{"ID", "Time", "Type", "Source"}};
    for (int n = 0; n < kRows; ++n)
        rows << QVariantList{1 + n % 2000, punchTime(n), n % 2 ? "1" : "0", 12};
    BiffWorkbook book;
    book.addSheet("Records", rows);
    return book.save(path);
}

bool freshDatabase(Database& database, const QString& folder)
{
    QFile::remove(folder + QLatin1String(kDatabaseFileName));
    database.close();
    return Database::createBlankSqlite(folder + QLatin1String(kDatabaseFileName)) && database.open(QString(), folder);
}

// The bare operation: the same rows, already converted, in one prepared insert and transaction.
qint64 plainInsertMs(Database& database)
{
    QSqlDatabase db = database.connection();
    QElapsedTimer timer;
    timer.start();
    db.transaction();
    QSqlQuery q(db);
    q.prepare(QStringLiteral("INSERT INTO Checkinout (Userid, CheckTime, CheckType, Sensorid) VALUES (?, ?, ?, ?)"));
    for (int n = 0; n < kRows; ++n) {
        q.bindValue(0, 1 + n % 2000);
        q.bindValue(1, DateText::toDb(punchTime(n)));
        q.bindValue(2, n % 2 ? QStringLiteral("1") : QStringLiteral("0"));
        q.bindValue(3, QStringLiteral("12"));
        q.exec();
    }
    q.finish();
    db.commit();
    return timer.elapsed();
}

// The library parses the whole file, and converts every date cell, when it opens it.
qint64 libraryOpenMs(const QString& path)
{
    QElapsedTimer timer;
    timer.start();
    const void* handle = nullptr;
    const int rc = freexl_open(QFile::encodeName(path).constData(), &handle);
    const qint64 ms = timer.elapsed();
    if (handle)
        freexl_close(handle);
    return rc == FREEXL_OK ? ms : -1;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    const int at = int(app.arguments().indexOf(QStringLiteral("--dir")));
    const QString folder =
        (at > 0 && at + 1 < app.arguments().size() ? app.arguments().at(at + 1) : dir.path()) + QLatin1Char('/');
    const QString xlsx = folder + QStringLiteral("records.xlsx");
    const QString xls = folder + QStringLiteral("records.xls");
    if (!writeXlsx(xlsx) || !writeXls(xls)) {
        std::fprintf(stderr, "cannot write the workbooks\n");
        return 1;
    }
    Database database(QStringLiteral("bench"));
    if (!freshDatabase(database, folder)) {
        std::fprintf(stderr, "cannot make the database\n");
        return 1;
    }
    const qint64 bareMs = plainInsertMs(database);
    const double bare = bareMs > 0 ? double(bareMs) : 1.0;
    std::printf("rows                     %d\n", kRows);
    std::printf("plain insert (bare)      %lld ms\n", static_cast<long long>(bareMs));

    for (const QString& file : {xlsx, xls}) {
        if (!freshDatabase(database, folder)) {
            std::fprintf(stderr, "cannot make the database\n");
            return 1;
        }
        QElapsedTimer timer;
        timer.start();
        Workbook::Limits limits;
        limits.maxRows = PunchImport::kLastRow;
        const Workbook::Result read = Workbook::readFirstSheet(file, limits);
        const qint64 readMs = timer.elapsed();
        if (!read.ok()) {
            std::fprintf(stderr, "cannot read %s: %s\n", qPrintable(file), qPrintable(read.detail));
            return 1;
        }
        timer.restart();
        const PunchImport::Result stored =
            PunchImport::importSheet(database.connection(), read.sheet, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        const qint64 storeMs = timer.elapsed();
        if (!stored.ok() || stored.success != kRows) {
            std::fprintf(stderr, "import failed: %s (%d of %d)\n", qPrintable(stored.detail), stored.success, kRows);
            return 1;
        }
        std::printf("%-24s read %lld ms, stored %lld ms (%.2f x bare), whole import %lld ms (goal: under 3000 ms)\n",
                    qPrintable(QFileInfo(file).fileName()), static_cast<long long>(readMs),
                    static_cast<long long>(storeMs), double(storeMs) / bare,
                    static_cast<long long>(readMs + storeMs));
    }
    std::printf("%-24s the library's open alone %lld ms\n", qPrintable(QFileInfo(xls).fileName()),
                static_cast<long long>(libraryOpenMs(xls)));
    return 0;
}
