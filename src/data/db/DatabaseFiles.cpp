#include "DatabaseFiles.h"

#include <QFileInfo>

bool IsDatabaseFile(const QSqlDatabase& db, const QString& path)
{
    if (db.driverName() != QLatin1String("QSQLITE"))
        return false;
    const QString chosen = QFileInfo(path).canonicalFilePath();
    const QString base = QFileInfo(db.databaseName()).canonicalFilePath();
    if (chosen.isEmpty() || base.isEmpty())
        return false;
    for (const char* suffix : {"", "-wal", "-shm", "-journal"})
        if (chosen == QFileInfo(base + QLatin1String(suffix)).canonicalFilePath())
            return true;
    return false;
}
