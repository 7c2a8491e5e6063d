#include "TemplateFolder.h"

#include "TemplateFile.h"
#include "TemplateRecord.h"

#include <QDir>
#include <QFile>
#include <QSet>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

TemplateFolder::TemplateFolder(QString appDir) : m_appDir(std::move(appDir)) {}

QString TemplateFolder::fileName(std::uint64_t employeeId, int finger) const
{
    return TemplateFile::path(m_appDir, QString::number(employeeId), finger);
}

namespace {

bool writeAll(int fd, const QByteArray& data)
{
    for (qsizetype done = 0; done < data.size();) {
        const ssize_t n = ::write(fd, data.constData() + done, std::size_t(data.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += n;
    }
    return true;
}

// Gives the nameless file `fd` the name `name`; false (errno set) when it could not.
bool giveName(int fd, const QByteArray& name)
{
    char self[40];
    std::snprintf(self, sizeof self, "/proc/self/fd/%d", fd);
    return ::linkat(AT_FDCWD, self, AT_FDCWD, name.constData(), AT_SYMLINK_FOLLOW) == 0;
}

// The scratch files in `folder` ("<name>.part", full paths), read once rather than looked up per file.
QSet<QByteArray> scratchFilesIn(const QByteArray& folder)
{
    QSet<QByteArray> found;
    DIR* dir = ::opendir(folder.constData());
    if (!dir)
        return found;
    while (const dirent* entry = ::readdir(dir)) {
        const QByteArray name(entry->d_name);
        if (name.endsWith(".part"))
            found.insert(folder + '/' + name);
    }
    ::closedir(dir);
    return found;
}

bool renameOver(const QByteArray& scratch, const QByteArray& target)
{
    if (std::rename(scratch.constData(), target.constData()) == 0)
        return true;
    ::unlink(scratch.constData());
    return false;
}

} // namespace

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
    if (m_folder.isEmpty()) {
        if (!QDir().mkpath(m_appDir + QStringLiteral("Template")))
            return false;
        m_folder = QFile::encodeName(m_appDir + QStringLiteral("Template"));
    }
    if (!m_scratchListed) {
        m_scratchLeft = scratchFilesIn(m_folder);
        m_scratchListed = true;
    }
    // Written without a name and named when whole: a new file costs one entry of the folder and
    // no rename; one that is there already is replaced by a rename as below.
    if (m_namelessFiles) {
        const int fd = ::open(m_folder.constData(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
        if (fd >= 0) {
            bool ok = writeAll(fd, data);
            // A scratch file an ended write left goes, as a write by name replaces it.
            if (ok && m_scratchLeft.remove(scratch))
                ::unlink(scratch.constData());
            bool named = ok && giveName(fd, target);
            if (ok && !named && errno == EEXIST)
                named = giveName(fd, scratch) && renameOver(scratch, target);
            ok = ::close(fd) == 0 && ok;
            if (ok && named) {
                m_unsynced = true;
                return true;
            }
            if (!ok)
                return false;
            // Not named (no /proc, say): written again under a scratch name.
        } else if (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL) {
            m_namelessFiles = false; // the file system has no nameless files
        } else {
            return false;
        }
    }
    const int fd = ::open(scratch.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0)
        return false;
    bool ok = writeAll(fd, data);
    ok = ::close(fd) == 0 && ok;
    if (!ok || !renameOver(scratch, target)) {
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
    m_scratchListed = false; // the next operation looks for scratch files again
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
