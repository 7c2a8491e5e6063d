#pragma once

#include "ClockRecord.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVector>

#include <map>
#include <memory>

struct sqlite3;
struct sqlite3_stmt;

// Writes downloaded punches into table Checkinout. A punch already stored (same employee and
// time) is skipped by the database itself, so every error that does come back is a real one
// (disk full, database locked) and fails the whole batch.
//
// A batch is one transaction of its own, or, inside a group, one savepoint of the group's
// transaction: a download commits many batches at once, and a batch that fails still takes
// nothing of itself and nothing of the batches before it. A store goes before its connection
// closes.
class RecordStore
{
public:
    // `source` is the Sensorid text of every punch stored: "0" for punches downloaded over a
    // link, the terminal ID for those read from a flash disk.
    explicit RecordStore(QSqlDatabase db, QString source = QStringLiteral("0"));
    ~RecordStore();
    RecordStore(const RecordStore&) = delete;
    RecordStore& operator=(const RecordStore&) = delete;

    // Stores the batch; `stored` (if given) receives the punches that were new to the table.
    // False when the database failed; nothing of the batch is kept then.
    bool saveBatch(const QVector<ClockRecord>& records, QVector<ClockRecord>* stored = nullptr);

    // The batches saved from now on share one transaction until commitGroup().
    bool beginGroup();
    // Commits the group's batches and ends the group. False when the database failed; nothing
    // of the group is kept then.
    bool commitGroup();
    bool inGroup() const { return m_group; }

    QString lastError() const { return m_error; }
    QSqlDatabase database() const { return m_db; }
    // Commits until the next durable one need not reach the disk each (see Database).
    void deferDurableCommits(bool defer);

private:
    bool fail(const QString& error);
    bool execute(const char* sql);
    bool insertAll(const QVector<ClockRecord>& records, QVector<ClockRecord>* stored);
    bool insertAllSqlite(const QVector<ClockRecord>& records, QVector<ClockRecord>* stored);
    QSqlQuery* insertFor(int rows);

    QSqlDatabase m_db;
    QString m_source;
    // Prepared inserts by their number of rows: one row when each outcome matters (the
    // popup shows only new punches), the whole batch in one statement otherwise.
    std::map<int, std::unique_ptr<QSqlQuery>> m_inserts;
    // On SQLite the inserts go straight to the library under the driver: binding through the
    // driver costs more than the insert itself.
    sqlite3* m_sqlite = nullptr;
    std::map<int, sqlite3_stmt*> m_sqliteInserts; // by number of rows, as m_inserts
    sqlite3_stmt* sqliteInsertFor(int rows);
    bool m_group = false;
    QString m_error;
};
