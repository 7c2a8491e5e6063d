#include "ReplaceFile.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <cerrno>
#include <cstdio>
#include <cstring>

bool ReplaceFileWith(const QString& target, const std::function<bool(const QString&, QString*)>& write, QString* error)
{
    QString tempName;
    {
        // Reserves a unique name beside the target (a rename never crosses file systems).
        QTemporaryFile reserve(target + QStringLiteral(".XXXXXX"));
        reserve.setAutoRemove(false);
        if (!reserve.open()) {
            if (error)
                *error = reserve.errorString();
            return false;
        }
        tempName = reserve.fileName();
    }
    QString writeError;
    if (!write(tempName, &writeError)) {
        QFile::remove(tempName);
        if (error)
            *error = writeError;
        return false;
    }
    // rename(2) replaces the target in one step.
    if (std::rename(QFile::encodeName(tempName).constData(), QFile::encodeName(target).constData()) != 0) {
        const int e = errno;
        QFile::remove(tempName);
        if (error)
            *error = QString::fromLocal8Bit(std::strerror(e));
        return false;
    }
    // A temporary file is created owner-only; the export is an ordinary document.
    QFile::setPermissions(target, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup
                                      | QFileDevice::ReadOther);
    return true;
}
