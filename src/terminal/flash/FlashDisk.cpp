/*
 * Finds terminal folders and files on a mounted disk. Folders are opened first and their entries
 * reached relative to that descriptor, so a check and the open after it refer to the same folder.
 * deviceFolders() lists the folders whose names are terminal IDs, and openFile() returns an open
 * regular file with its path. Entries that do not qualify are skipped, and an unreadable root
 * gives an empty result.
 */
#include "FlashDisk.h"

#include <QFile>
#include <QStringList>

#include <algorithm>
#include <dirent.h>
#include <fcntl.h>
#include <linux/msdos_fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>

namespace {

// Ten digits reach 9999999999, which is beyond 32 bits but well within the 64-bit ID.
constexpr int kMaxIdDigits = 10;

// The names in an open folder (not "." and ".."), in byte order.
QList<QByteArray> entryNames(int folderFd)
{
    QList<QByteArray> names;
    // closedir() closes the descriptor it was given, so a duplicate keeps the caller's open. The
    // duplicate shares the read position with the original, hence the rewind before reading.
    const int fd = ::dup(folderFd);
    if (fd < 0)
        return names;
    DIR* dir = ::fdopendir(fd);
    if (!dir) {
        ::close(fd);
        return names;
    }
    ::rewinddir(dir);
    while (const dirent* e = ::readdir(dir)) {
        const QByteArray name(e->d_name);
        if (name != "." && name != "..")
            names.append(name);
    }
    ::closedir(dir);
    std::sort(names.begin(), names.end());
    return names;
}

// Accepts plain digits only, with no sign or space. Leading zeros are allowed, so "007" and "7"
// both give 7.
std::optional<std::uint64_t> terminalIdOf(const QByteArray& name)
{
    if (name.isEmpty() || name.size() > kMaxIdDigits)
        return std::nullopt;
    std::uint64_t id = 0;
    for (const char c : name) {
        if (c < '0' || c > '9')
            return std::nullopt;
        id = id * 10 + std::uint64_t(c - '0');
    }
    return id;
}

bool sameNameIgnoringCase(const QByteArray& a, const QByteArray& b)
{
    return a.size() == b.size() && a.compare(b, Qt::CaseInsensitive) == 0;
}

} // namespace

std::optional<std::uint32_t> FlashDisk::fatAttributes(int fd)
{
    std::uint32_t attributes = 0;
    // Fails on file systems without FAT attributes; deviceFolders() then keeps the folder.
    if (::ioctl(fd, FAT_IOCTL_GET_ATTRIBUTES, &attributes) != 0)
        return std::nullopt;
    return attributes;
}

FlashDisk::FlashDisk(QString root, AttributeReader attributes)
    : m_root(std::move(root)), m_attributes(std::move(attributes))
{
    // "/media/disk//" becomes "/media/disk", while a lone "/" stays.
    while (m_root.size() > 1 && m_root.endsWith(QLatin1Char('/')))
        m_root.chop(1);
}

QString FlashDisk::path(const QString& folder, const QString& name) const
{
    // For the root "/" the prefix is empty, so the result is "/name" and not "//name".
    QString p = m_root == QLatin1String("/") ? QString() : m_root;
    if (!folder.isEmpty())
        p += QLatin1Char('/') + folder;
    return p + QLatin1Char('/') + name;
}

FileHandle FlashDisk::openFolder(const QString& folder) const
{
    FileHandle root(::open(QFile::encodeName(m_root).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!root || folder.isEmpty())
        return root;
    // The root itself may be a symbolic link, but a folder that is one is not opened.
    return FileHandle(
        ::openat(root.fd(), QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
}

QVector<DeviceFolder> FlashDisk::deviceFolders() const
{
    QVector<DeviceFolder> folders;
    const FileHandle root = openFolder(QString());
    if (!root)
        return folders;
    for (const QByteArray& name : entryNames(root.fd())) {
        const auto id = terminalIdOf(name);
        if (!id)
            continue;
        struct stat st {};
        if (::fstatat(root.fd(), name.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISDIR(st.st_mode))
            continue;
        // The flags repeat the check above, so an entry replaced in between by a link or a file is
        // not opened.
        const FileHandle folder(::openat(root.fd(), name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        if (!folder)
            continue;
        const auto attributes = m_attributes ? m_attributes(folder.fd()) : std::nullopt;
        if (attributes && (*attributes & (AttrReadOnly | AttrHidden | AttrSystem)))
            continue;
        folders.append(DeviceFolder {QString::fromLatin1(name), *id});
    }
    // Numeric order puts 9 before 10, unlike byte order. Folders with equal IDs keep their byte
    // order, "007" before "7".
    std::stable_sort(folders.begin(), folders.end(),
                     [](const DeviceFolder& a, const DeviceFolder& b) { return a.terminalId < b.terminalId; });
    return folders;
}

std::optional<FlashDisk::File> FlashDisk::openFile(const QString& folder, const QString& name) const
{
    const FileHandle dir = openFolder(folder);
    if (!dir)
        return std::nullopt;
    const QByteArray wanted = QFile::encodeName(name);
    QList<QByteArray> candidates;
    for (const QByteArray& entry : entryNames(dir.fd()))
        if (sameNameIgnoringCase(entry, wanted))
            candidates.append(entry);
    // On a case-sensitive file system several spellings can exist. The exact one is tried first,
    // then the others in byte order.
    std::stable_partition(candidates.begin(), candidates.end(), [&](const QByteArray& c) { return c == wanted; });
    for (const QByteArray& entry : candidates) {
        // Non-blocking, so a FIFO planted under the name cannot hold the program up.
        FileHandle file(::openat(dir.fd(), entry.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
        // The type is read from the open descriptor, so it describes the very file that is
        // returned.
        struct stat st {};
        if (!file || ::fstat(file.fd(), &st) != 0 || !S_ISREG(st.st_mode))
            continue;
        // The path carries the spelling found on the disk, not the one asked for.
        return File {std::move(file), path(folder, QFile::decodeName(entry))};
    }
    return std::nullopt;
}
