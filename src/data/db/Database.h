#pragma once

#include "DbConnectionInfo.h"

#include <QSqlDatabase>
#include <QString>

// The program's one database connection. Every query of the program runs on connection() with
// bound parameters; only a record download's writer opens a second connection like it, on its
// own thread, for the length of the download.
class Database
{
public:
    explicit Database(const QString& connectionName = QStringLiteral("chronex"));
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    // Opens the database that the "DBConnection" setting names (empty: "Chronex.db" in appDir).
    // An SQLite file must exist and be a database: a missing, unreadable or foreign file is a
    // failure, never a new empty database. The error text never holds a password.
    bool open(const QString& connectionString, const QString& appDir);
    bool open(const DbConnectionInfo& info);
    void close();
    bool isOpen() const;

    QString lastError() const { return m_error; }
    const DbConnectionInfo& info() const { return m_info; }
    QSqlDatabase connection() const;
    QString connectionName() const { return m_name; }
    bool isPostgres() const { return m_info.kind == DbConnectionInfo::Kind::Postgres; }

    // A run of many small commits (a record download) may leave them unflushed until its last
    // commit, made with defer false: that commit makes all of them durable at once. Until then a
    // crash of the program loses nothing, a power failure may lose the run's latest commits.
    static void deferDurableCommits(QSqlDatabase db, bool defer);
    // A connection of its own for one bulk writer (a record download's): a larger page cache
    // and its statement journals in memory, so that batch after batch does not go to the disk
    // twice. Nothing for a server database.
    static void tuneForBulkWrites(QSqlDatabase db);

    // Writes a new SQLite database holding every table (the blank database that ships).
    static bool createBlankSqlite(const QString& file, QString* error = nullptr);

private:
    QString m_name;
    QString m_error;
    DbConnectionInfo m_info;
};
