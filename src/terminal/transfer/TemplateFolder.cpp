#include "TemplateFolder.h"

#include "TemplateFile.h"
#include "TemplateRecord.h"

#include <QDir>
#include <QFile>
#include <QTemporaryFile>

#include <algorithm>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

TemplateFolder::TemplateFolder(QString appDir) : m_appDir(std::move(appDir)) {}

QString TemplateFolder::fileName(std::uint64_t employeeId, int finger) const
{
    return TemplateFile::path(m_appDir, QString::number(employeeId), finger);
}

bool TemplateFolder::write(std::uint64_t employeeId, int finger, const QByteArray& fingerTemplate)
{
    if (fingerTemplate.size() != TemplateRecord::FingerTemplateSize)
        return false;
    fpengine::TemplateFrames::Data first {}, second {};
    std::copy_n(fingerTemplate.constData(), first.size(), reinterpret_cast<char*>(first.data()));
    std::copy_n(fingerTemplate.constData() + first.size(), second.size(), reinterpret_cast<char*>(second.data()));
    const QByteArray data = TemplateFile::build(first, second);
    const QString target = fileName(employeeId, finger);
    QDir().mkpath(m_appDir + QStringLiteral("Template"));
    QTemporaryFile scratch(target + QStringLiteral(".XXXXXX"));
    scratch.setAutoRemove(true);
    if (!scratch.open() || scratch.write(data) != data.size() || !scratch.flush())
        return false;
    const QByteArray from = QFile::encodeName(scratch.fileName());
    const QByteArray to = QFile::encodeName(target);
    scratch.close();
    if (std::rename(from.constData(), to.constData()) != 0)
        return false; // the scratch file goes with `scratch`
    scratch.setAutoRemove(false);
    m_unsynced = true;
    return true;
}

bool TemplateFolder::read(std::uint64_t employeeId, int finger, QByteArray& fingerTemplate) const
{
    return TemplateFile::readTemplate(fileName(employeeId, finger), fingerTemplate);
}

bool TemplateFolder::sync()
{
    if (!m_unsynced)
        return true;
    const QByteArray folder = QFile::encodeName(m_appDir + QStringLiteral("Template"));
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    // One flush of the file system holding the folder: the files' data and their renames.
    const bool ok = ::syncfs(fd) == 0;
    ::close(fd);
    if (ok)
        m_unsynced = false;
    return ok;
}
