#include "DatabaseFiles.h"

#include <QFile>
#include <QUrl>

#include <sys/stat.h>

namespace {

// The file an SQLite connection works on: its name, or the file of a "file:" URI.
QString databaseFileOf(const QSqlDatabase& db)
{
    const QString name = db.databaseName();
    if (name.startsWith(QLatin1String("file:")))
        return QUrl(name).toLocalFile();
    return name;
}

// The same file by device and inode, also through another name or a hard link (stat only).
bool sameFile(const QString& a, const QString& b)
{
    struct stat sa {};
    struct stat sb {};
    return ::stat(QFile::encodeName(a).constData(), &sa) == 0 && ::stat(QFile::encodeName(b).constData(), &sb) == 0
        && sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

} // namespace

bool IsDatabaseFile(const QSqlDatabase& db, const QString& path)
{
    if (!db.driverName().startsWith(QLatin1String("QSQLITE")))
        return false;
    const QString base = databaseFileOf(db);
    if (base.isEmpty() || path.isEmpty())
        return false;
    for (const char* suffix : {"", "-wal", "-shm", "-journal"})
        if (sameFile(path, base + QLatin1String(suffix)))
            return true;
    return false;
}
