#pragma once

#include "ClockRecord.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVector>

#include <map>
#include <memory>

// Writes downloaded punches into table Checkinout, one transaction per batch. A punch already
// stored (same employee and time) is skipped by the database itself, so every error that does
// come back is a real one (disk full, database locked) and fails the whole batch.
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
    QString lastError() const { return m_error; }
    // Commits until the next durable one need not reach the disk each (see Database).
    void deferDurableCommits(bool defer);

private:
    bool fail(const QString& error);
    QSqlQuery* insertFor(int rows);

    QSqlDatabase m_db;
    QString m_source;
    // Prepared inserts by their number of rows: one row when each outcome matters (the
    // popup shows only new punches), the whole batch in one statement otherwise.
    std::map<int, std::unique_ptr<QSqlQuery>> m_inserts;
    QString m_error;
};
