#include "AppFolders.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>

#include <sys/stat.h>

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

bool EnsureAppFolders(const QString& appDir, QString* failedFolder, QString* error)
{
    QDir dir(appDir);
    for (const char* name : {"Template", "Log"}) {
        const QString path = dir.filePath(QLatin1String(name));
        if (QFileInfo::exists(path))
            continue;
        if (::mkdir(QFile::encodeName(path).constData(), 0777) != 0) {
            const int reason = errno;
            if (failedFolder)
                *failedFolder = QLatin1String(name);
            if (error)
                *error = qt_error_string(reason);
            return false;
        }
    }
    return true;
}
