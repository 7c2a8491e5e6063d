#include "Database.h"

#include "Schema.h"

#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QUrl>

Database::Database(const QString& connectionName) : m_name(connectionName) {}

Database::~Database()
{
    close();
}

QSqlDatabase Database::connection() const
{
    // The false argument stops Qt from opening the connection as a side effect of the lookup.
    return QSqlDatabase::database(m_name, false);
}

bool Database::isOpen() const
{
    return QSqlDatabase::contains(m_name) && connection().isOpen();
}

void Database::close()
{
    if (!QSqlDatabase::contains(m_name))
        return;
    {
        // The inner scope destroys this handle before removeDatabase, which requires that no
        // handle to the connection is still in use.
        QSqlDatabase db = QSqlDatabase::database(m_name, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(m_name);
}

bool Database::open(const QString& connectionString, const QString& appDir)
{
    return open(ParseConnectionString(connectionString, appDir));
}

bool Database::open(const DbConnectionInfo& where)
{
    close();
    m_info = where;
    m_error.clear();
    switch (where.kind) {
    case DbConnectionInfo::Kind::Invalid:
        m_error = QStringLiteral("The database setting names no database.");
        return false;
    case DbConnectionInfo::Kind::Sqlite: {
        const QFileInfo info(where.file);
        if (!info.exists() || !info.isFile() || !info.isReadable()) {
            m_error = QStringLiteral("%1 is missing or unreadable.").arg(where.file);
            return false;
        }
        // SQLite takes an empty file for a new database; the program's database is never empty.
        // The size comes from stat: only SQLite ever opens the file, since closing any other
        // descriptor of it would drop the locks of this process's other connections.
        if (info.size() == 0) {
            m_error = QStringLiteral("%1 is not a database.").arg(where.file);
            return false;
        }
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
        // mode=rw: never create a new file in place of a missing one.
        db.setDatabaseName(QUrl::fromLocalFile(where.file).toString(QUrl::FullyEncoded) + QStringLiteral("?mode=rw"));
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_URI;QSQLITE_BUSY_TIMEOUT=5000"));
        if (!db.open()) {
            m_error = db.lastError().text();
            close();
            return false;
        }
        QSqlQuery probe(db);
        if (!probe.exec(QStringLiteral("SELECT count(*) FROM sqlite_master")) || !probe.next()) {
            m_error = probe.lastError().text();
            probe.finish();
            close();
            return false;
        }
        probe.finish();
        // Write-ahead log: a commit costs one flush of the log. Every commit is flushed (FULL);
        // bulk writers may defer the flushes of a run to its last commit (deferDurableCommits).
        QSqlQuery pragma(db);
        pragma.exec(QStringLiteral("PRAGMA journal_mode=WAL"));
        pragma.exec(QStringLiteral("PRAGMA synchronous=FULL"));
        return true;
    }
    case DbConnectionInfo::Kind::Postgres: {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), m_name);
        db.setHostName(where.host);
        db.setPort(where.port);
        db.setDatabaseName(where.database);
        db.setUserName(where.user);
        db.setPassword(where.password);
        db.setConnectOptions(QStringLiteral("connect_timeout=5"));
        if (!db.open()) {
            // The driver's text may quote the connection; keep only a neutral description.
            m_error = QStringLiteral("Cannot connect to %1.").arg(where.describe());
            close();
            return false;
        }
        return true;
    }
    }
    return false;
}

// Works on a temporary connection of its own, leaving the program's connection untouched. The
// inner scope releases the handle before the name is removed.
bool Database::createBlankSqlite(const QString& file, QString* error)
{
    const QString name = QStringLiteral("chronex-blank-%1").arg(quintptr(&file));
    bool ok = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(file);
        if (db.open()) {
            ok = Schema::createMissingTables(db, error);
            db.close();
        } else if (error) {
            *error = db.lastError().text();
        }
    }
    QSqlDatabase::removeDatabase(name);
    return ok;
}

void Database::tuneForBulkWrites(QSqlDatabase db)
{
    if (db.driverName() != QLatin1String("QSQLITE"))
        return;
    QSqlQuery pragma(db);
    pragma.exec(QStringLiteral("PRAGMA cache_size=-8000")); // kB
    pragma.exec(QStringLiteral("PRAGMA temp_store=MEMORY"));
}

// Switch back to FULL before the last commit of the run, not after it: with 100 commits, 99 run
// under NORMAL and the last one flushes them all. Call it outside a transaction, where SQLite
// accepts the change.
void Database::deferDurableCommits(QSqlDatabase db, bool defer)
{
    if (db.driverName() != QLatin1String("QSQLITE"))
        return; // the server decides
    // In the write-ahead log, a FULL commit flushes the whole log: every commit made before it
    // under NORMAL becomes durable with it.
    QSqlQuery(db).exec(defer ? QStringLiteral("PRAGMA synchronous=NORMAL") : QStringLiteral("PRAGMA synchronous=FULL"));
}
