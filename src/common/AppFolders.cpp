/*
 * Locates the program's folder and makes its subfolders. Paths use forward slashes, so file names
 * can be appended directly.
 */
#include "AppFolders.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

QString WithTrailingSlash(const QString& folder)
{
    QString f = QDir::fromNativeSeparators(folder);
    if (!f.endsWith(u'/'))
        f += u'/';
    return f;
}

QString ProgramFolder()
{
    return WithTrailingSlash(QCoreApplication::applicationDirPath());
}

bool EnsureAppFolders(const QString& appDir)
{
    QDir dir(appDir);
    for (const char* name : {"Template", "Log"}) {
        const QFileInfo info(dir.filePath(QLatin1String(name)));
        // Anything of that name counts as present. mkdir() makes one level, so appDir itself must
        // exist.
        if (info.exists())
            continue;
        if (!dir.mkdir(QLatin1String(name)))
            return false;
    }
    return true;
}
