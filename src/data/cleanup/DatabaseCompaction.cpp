#include "DatabaseCompaction.h"

#include "Database.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

namespace {

bool exec(QSqlQuery& q, const QString& sql, QString* error)
{
    if (q.exec(sql))
        return true;
    *error = q.lastError().text();
    return false;
}

QString systemError(const QString& what, const QString& path)
{
    return QStringLiteral("%1 %2: %3").arg(what, path, QString::fromLocal8Bit(std::strerror(errno)));
}

// Flushes a file or a folder to disk. Only ever used on the scratch file and on the folder: the
// database file itself is opened by SQLite alone.
bool flushToDisk(const QString& path, bool folder, QString* error)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | (folder ? O_DIRECTORY : 0));
    if (fd < 0) {
        *error = systemError(QStringLiteral("Cannot open"), path);
        return false;
    }
    const bool ok = ::fsync(fd) == 0;
    if (!ok)
        *error = systemError(QStringLiteral("Cannot flush"), path);
    ::close(fd);
    return ok;
}

// The scratch file and any journal SQLite could take for one of its own.
bool removeScratch(const QString& scratch, QString* error)
{
    bool ok = true;
    for (const char* suffix : {"", "-journal", "-wal", "-shm"}) {
        const QString path = scratch + QLatin1String(suffix);
        const QFileInfo info(path);
        if (!info.exists() && !info.isSymLink())
            continue;
        if (!QFile::remove(path)) {
            if (error && ok)
                *error = QStringLiteral("Cannot remove %1.").arg(path);
            ok = false;
        }
    }
    return ok;
}

// Creates the scratch file empty, with the database file's permissions: this shows that the
// folder takes new files before anything else is done, and the compacted file keeps the access
// the database had.
bool createScratch(const QString& scratch, const QString& file, QString* error)
{
    const int fd = ::open(QFile::encodeName(scratch).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) {
        *error = systemError(QStringLiteral("Cannot create"), scratch);
        return false;
    }
    ::close(fd);
    QFile::setPermissions(scratch, QFileInfo(file).permissions());
    return true;
}

// Writes the compacted copy and puts it in place of `file`. The connection stays open (it then
// holds the replaced file); the caller closes and reopens it.
bool compactSqlite(const QSqlDatabase& db, const QString& file, const QString& scratch, QString* error)
{
    if (!removeScratch(scratch, error) || !createScratch(scratch, file, error))
        return false;

    // Leaving write-ahead mode needs the only connection to the file, and in the exclusive
    // locking mode this connection then keeps the file locked until it closes: nobody reads or
    // writes between the copy and the rename. Another connection makes this fail. The journal
    // is kept in memory, so that no file of the old database is left to be removed by name
    // once the new one has taken its place.
    QSqlQuery q(db);
    bool locked = exec(q, QStringLiteral("PRAGMA busy_timeout=1000"), error)
        && exec(q, QStringLiteral("PRAGMA locking_mode=EXCLUSIVE"), error)
        && exec(q, QStringLiteral("PRAGMA journal_mode=MEMORY"), error);
    if (locked) {
        const QString mode = q.next() ? q.value(0).toString() : QString();
        q.finish();
        if (mode.compare(QLatin1String("memory"), Qt::CaseInsensitive) != 0) {
            *error = QStringLiteral("Another connection holds the database open.");
            locked = false;
        }
    }
    // The write lock too, also for a database that was not in write-ahead mode.
    locked = locked && exec(q, QStringLiteral("BEGIN EXCLUSIVE"), error) && exec(q, QStringLiteral("COMMIT"), error);
    // A write-ahead log left beside the file would be read into the new one at its first opening.
    if (locked && QFileInfo::exists(file + QStringLiteral("-wal"))) {
        *error = QStringLiteral("The write-ahead log of %1 is still there.").arg(file);
        locked = false;
    }
    if (!locked) {
        removeScratch(scratch, nullptr);
        return false;
    }

    // The copy: one read of the database, written page by page into the scratch file, which
    // SQLite does not flush itself.
    if (!q.prepare(QStringLiteral("VACUUM INTO ?"))) {
        *error = q.lastError().text();
        removeScratch(scratch, nullptr);
        return false;
    }
    q.addBindValue(scratch);
    const bool copied = q.exec();
    if (!copied)
        *error = q.lastError().text();
    q.finish();
    if (!copied || !flushToDisk(scratch, false, error)) {
        removeScratch(scratch, nullptr);
        return false;
    }

    if (std::rename(QFile::encodeName(scratch).constData(), QFile::encodeName(file).constData()) != 0) {
        *error = systemError(QStringLiteral("Cannot rename"), scratch);
        removeScratch(scratch, nullptr);
        return false;
    }
    // The rename is done; a failed flush of the folder only leaves it to the system's own time.
    QString ignored;
    flushToDisk(QFileInfo(file).absolutePath(), true, &ignored);
    return true;
}

} // namespace

CompactionResult CompactDatabaseInPlace(Database& database)
{
    CompactionResult result;
    if (!database.isOpen()) {
        result.error = QStringLiteral("The database is not open.");
        return result;
    }
    const DbConnectionInfo where = database.info();

    if (database.isPostgres()) {
        // VACUUM runs outside a transaction; the statement is sent unprepared.
        QSqlQuery q(database.connection());
        result.compacted = exec(q, QStringLiteral("VACUUM Checkinout, UserLeave"), &result.error);
        result.reopened = true;
        return result;
    }

    const QString file = QFileInfo(where.file).absoluteFilePath();
    const QString scratch = QDir(QFileInfo(file).absolutePath()).filePath(QLatin1String(kCompactionScratchFile));
    result.compacted = compactSqlite(database.connection(), file, scratch, &result.error);

    // Always opened again: this also ends the exclusive locking mode after a failure.
    database.close();
    result.reopened = database.open(where);
    if (!result.reopened) {
        const QString reopenError = database.lastError();
        result.error = result.error.isEmpty() ? reopenError : result.error + QLatin1Char('\n') + reopenError;
    }
    return result;
}
