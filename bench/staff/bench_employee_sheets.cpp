// Imports 5000 new employees (in 50 new departments) from an .xlsx and from an .xls file into a
// blank SQLite database, and exports 5000 listed employees to .xlsx. Prints each time and its
// ratio to the bare work measured in the same run: reading the sheet alone plus inserting the
// same rows in one transaction (import), writing the same texts to a plain file (export).
//
//   bench_employee_sheets [--employees N]

#include "BiffWorkbook.h"
#include "Database.h"
#include "EmployeeImport.h"
#include "EmployeeWorkbook.h"
#include "Workbook.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <cstdio>

namespace {

struct Db {
    // A blank "Chronex.db" in a folder of its own.
    Db(const QString& folder, const QString& name) : database(name)
    {
        QDir().mkpath(folder);
        ok = Database::createBlankSqlite(folder + QStringLiteral("/Chronex.db"))
             && database.open(QString(), folder + QStringLiteral("/"));
    }
    Database database;
    bool ok = false;
};

double msSince(const QElapsedTimer& t)
{
    return double(t.nsecsElapsed()) / 1e6;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const int at = int(args.indexOf(QStringLiteral("--employees")));
    const int count = at >= 0 && at + 1 < args.size() ? args.at(at + 1).toInt() : 5000;
    QTemporaryDir dir;

    QList<EmployeeWorkbook::Row> rows;
    QList<QVariantList> sheetRows{{QStringLiteral("ID"), QStringLiteral("Name"), QStringLiteral("Dept")}};
    for (int i = 0; i < count; ++i) {
        rows.append({100000 + i, QStringLiteral("Employee %1").arg(i + 1), QStringLiteral("Department %1").arg(i % 50)});
        sheetRows.append({rows.last().userid, rows.last().name, rows.last().dept});
    }

    // Export, against writing the same texts to a plain file.
    const QString xlsx = dir.filePath(QStringLiteral("staff.xlsx"));
    QElapsedTimer t;
    t.start();
    QString error;
    if (!EmployeeWorkbook::write(xlsx, QStringLiteral("Employee Information"), {"ID", "Name", "Dept"}, rows, &error)) {
        std::fprintf(stderr, "export failed: %s\n", qPrintable(error));
        return 1;
    }
    const double exportMs = msSince(t);
    t.restart();
    {
        QFile plain(dir.filePath(QStringLiteral("plain.txt")));
        plain.open(QIODevice::WriteOnly);
        for (const EmployeeWorkbook::Row& r : rows)
            plain.write((QString::number(r.userid) + u',' + r.name + u',' + r.dept + u'\n').toUtf8());
    }
    const double plainMs = msSince(t);
    std::printf("%d employees\n", count);
    std::printf("export .xlsx        %8.1f ms  (target 1000 ms)  %6.1f x a plain text file (%.1f ms)\n", exportMs,
                exportMs / plainMs, plainMs);

    BiffWorkbook old;
    old.addSheet(QStringLiteral("Staff"), sheetRows);
    const QString xls = dir.filePath(QStringLiteral("staff.xls"));
    old.save(xls);

    int failures = 0;
    int run = 0;
    for (const QString& file : {xlsx, xls}) {
        const char* kind = file.endsWith(QLatin1String(".xls")) ? ".xls " : ".xlsx";
        // The bare work: the sheet read alone, then the rows inserted in one transaction.
        t.restart();
        Workbook::Limits limits;
        limits.maxRows = EmployeeImport::kMaxRows + 1;
        const Workbook::Result read = Workbook::readFirstSheet(file, limits);
        const double readMs = msSince(t);
        Db bare(dir.filePath(QStringLiteral("bare%1").arg(run)), QStringLiteral("bare%1").arg(run));
        t.restart();
        {
            QSqlDatabase db = bare.database.connection();
            db.transaction();
            QSqlQuery q(db);
            q.prepare(QStringLiteral("INSERT INTO Userinfo (Name, Deptid, Userid) VALUES (?, ?, ?)"));
            for (int r = 2; r <= read.sheet.rows.size(); ++r) {
                q.addBindValue(read.sheet.cell(r, 2).toText());
                q.addBindValue(-1);
                q.addBindValue(qint64(read.sheet.cell(r, 1).number));
                q.exec();
            }
            db.commit();
        }
        const double insertMs = msSince(t);

        Db target(dir.filePath(QStringLiteral("import%1").arg(run)), QStringLiteral("import%1").arg(run));
        t.restart();
        const ImportTotals totals = EmployeeImport(target.database.connection(), QStringLiteral("Head office"))
                                        .importFile(file, [](const ImportConflict&) { return ImportAnswer::Skip; });
        const double importMs = msSince(t);
        failures += (!bare.ok || !target.ok || totals.failed || totals.succeeded != std::min(count, EmployeeImport::kMaxRows)) ? 1 : 0;
        std::printf("import %s        %8.1f ms  (target 2000 ms)  %6.2f x the bare read %.1f ms + inserts %.1f ms; %d of %d rows\n",
                    kind, importMs, importMs / (readMs + insertMs), readMs, insertMs, totals.succeeded, totals.total);
        ++run;
    }
    return failures == 0 ? 0 : 1;
}
