// Stores one hand-entered punch for every employee of a blank SQLite database, then the same
// punch again (every row then skipped as already there), then one leave entry for everyone:
// prints the time of each step.
//
//   bench_hand_punches [--employees N]

#include "DateText.h"
#include "DayPunchModel.h"
#include "LeaveModel.h"
#include "Schema.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <cstdio>

namespace {

// Reads the number after the first occurrence of name. A missing option or a missing value gives
// the fallback, but text that is not a number gives 0, with which no employee is created.
int argInt(const QStringList& args, const QString& name, int fallback)
{
    const int i = int(args.indexOf(name));
    return i >= 0 && i + 1 < args.size() ? args.at(i + 1).toInt() : fallback;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int employees = argInt(app.arguments(), QStringLiteral("--employees"), 5000);

    QTemporaryDir dir;
    {
        // The connection handle, the query and both models live in this inner block. They have to
        // be gone before removeDatabase() below, because Qt warns about a connection still in use
        // and breaks the queries that depend on it.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("bench"));
        db.setDatabaseName(dir.filePath(QStringLiteral("Chronex.db")));
        QString error;
        if (!db.open() || !Schema::createMissingTables(db, &error)) {
            std::fprintf(stderr, "cannot make the database: %s\n", qPrintable(error));
            return 1;
        }
        QList<int> ids;
        // Filling the employee table happens in one transaction and before the timer starts, so it
        // does not weigh on the figures. The ids list gets the same 1..N as the table.
        db.transaction();
        QSqlQuery q(db);
        q.prepare(QStringLiteral("INSERT INTO Userinfo (Userid, Name, Deptid) VALUES (?, ?, -1)"));
        for (int id = 1; id <= employees; ++id) {
            q.addBindValue(id);
            q.addBindValue(QStringLiteral("Employee %1").arg(id));
            q.exec();
            ids << id;
        }
        db.commit();

        const QDateTime at = DateText::wallClock(QDate(2024, 3, 5), QTime(9, 0));
        DayPunchModel model;
        // Opened on the punch's own day for everyone, before the clock starts, so the first figure
        // covers the insertion call and not this opening.
        model.open(db, at.date(), EmployeeFilter::everyone());
        QElapsedTimer timer;
        timer.start();
        const int stored = model.insertPunches(db, ids, at, QStringLiteral("0"));
        const qint64 firstMs = timer.elapsed();
        timer.restart();
        // Ids, time and type are the same as in the first call, which makes each row a duplicate
        // of one already stored. The figure therefore shows the cost of detecting duplicates.
        const int again = model.insertPunches(db, ids, at, QStringLiteral("0"));
        const qint64 againMs = timer.elapsed();

        LeaveModel leave;
        leave.open(db, at.date(), at.date(), EmployeeFilter::everyone());
        timer.restart();
        // The leave runs from 09:00 to 17:00 of the same day: 8 * 3600 = 28800 seconds after the
        // punch time.
        const int leaves = leave.insertLeaves(db, ids, at, at.addSecs(8 * 3600), 2, QStringLiteral("bench"));
        const qint64 leaveMs = timer.elapsed();

        std::printf("employees              %d\n", employees);
        std::printf("punch for all          %d stored in %lld ms\n", stored, static_cast<long long>(firstMs));
        std::printf("same punch again       %d stored in %lld ms\n", again, static_cast<long long>(againMs));
        std::printf("rows listed            %d\n", model.rowCount());
        std::printf("leave for all          %d stored in %lld ms\n", leaves, static_cast<long long>(leaveMs));
    }
    QSqlDatabase::removeDatabase(QStringLiteral("bench"));
    return 0;
}
