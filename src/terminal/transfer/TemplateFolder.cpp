#include "TemplateFolder.h"

#include "TemplateFile.h"
#include "TemplateRecord.h"

#include <QDir>
#include <QFile>

#include <algorithm>
#include <cerrno>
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
    const QByteArray target = QFile::encodeName(fileName(employeeId, finger));
    const QByteArray scratch = target + ".part";
    if (!m_folderMade)
        m_folderMade = QDir().mkpath(m_appDir + QStringLiteral("Template"));
    const int fd = ::open(scratch.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0)
        return false;
    bool ok = true;
    for (qsizetype done = 0; ok && done < data.size();) {
        const ssize_t n = ::write(fd, data.constData() + done, std::size_t(data.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        ok = n > 0;
        done += ok ? n : 0;
    }
    ok = ::close(fd) == 0 && ok;
    if (!ok || std::rename(scratch.constData(), target.constData()) != 0) {
        ::unlink(scratch.constData());
        return false;
    }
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
