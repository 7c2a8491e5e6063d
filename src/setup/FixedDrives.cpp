/*
 * Lists the folders that count as fixed drives: the home folder first, then writable mounts of
 * non-removable block devices outside the system folders. SystemDriveList reads the mounts from
 * the kernel's table and parseMountInfo turns its lines into MountPoints; FixedDriveRoots filters
 * them and FindFixedDrive picks one by number. The filtering works on a DriveList, so another
 * source of mounts can be put in its place.
 */
#include "FixedDrives.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <unistd.h>

namespace {

// mountinfo writes blanks, tabs, newlines and backslashes of paths as \ooo.
QString decodeOctal(const QByteArray& field)
{
    const auto isOctal = [](char c) { return c >= '0' && c <= '7'; };
    QByteArray out;
    for (qsizetype i = 0; i < field.size(); ++i) {
        // \040 gives 4 * 8 = 32, a blank. A backslash without three octal digits after it is kept
        // as it stands. Bytes are gathered before the UTF-8 conversion, so characters of several
        // bytes stay whole.
        if (field[i] == '\\' && i + 3 < field.size() && isOctal(field[i + 1]) && isOctal(field[i + 2])
            && isOctal(field[i + 3])) {
            out += char(((field[i + 1] - '0') << 6) | ((field[i + 2] - '0') << 3) | (field[i + 3] - '0'));
            i += 3;
            continue;
        }
        out += field[i];
    }
    return QString::fromUtf8(out);
}

// Empty when the file can't be read, which isRemovableDevice takes as the sign to ask the parent
// folder.
QString readSysFlag(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromLatin1(f.readAll()).trimmed();
}

// A partition has no "removable" of its own: its disk, one folder up in /sys, has it.
bool isRemovableDevice(const QString& source)
{
    // Resolves links under /dev to the device node, whose name /sys uses. A source that doesn't
    // exist counts as not removable.
    const QString device = QFileInfo(source).canonicalFilePath();
    if (device.isEmpty())
        return false;
    const QString sysBlock = QStringLiteral("/sys/class/block/") + QFileInfo(device).fileName();
    QString flag = readSysFlag(sysBlock + QStringLiteral("/removable"));
    if (flag.isEmpty())
        flag = readSysFlag(sysBlock + QStringLiteral("/../removable"));
    return flag == QLatin1String("1");
}

bool isSystemMount(const MountPoint& m)
{
    static const QStringList kTypes{QStringLiteral("tmpfs"), QStringLiteral("squashfs"), QStringLiteral("overlay")};
    if (kTypes.contains(m.fsType))
        return true;
    if (m.path == QLatin1String("/"))
        return true;
    static const QStringList kFolders{QStringLiteral("/boot"), QStringLiteral("/usr"), QStringLiteral("/var"),
                                      QStringLiteral("/proc"), QStringLiteral("/sys"), QStringLiteral("/run"),
                                      QStringLiteral("/dev")};
    // The added slash keeps /variant from being taken for a folder below /var.
    for (const QString& f : kFolders)
        if (m.path == f || m.path.startsWith(f + u'/'))
            return true;
    return false;
}

// File systems of a block device hold data; proc, sysfs, cgroup and the like have no device.
bool isDataFileSystem(const MountPoint& m)
{
    // Network shares such as server:/export are left out by this as well.
    return m.source.startsWith(QLatin1String("/dev/"));
}

} // namespace

QString SystemDriveList::homeFolder() const
{
    return QDir::homePath();
}

QList<MountPoint> SystemDriveList::mounts() const
{
    QFile f(QStringLiteral("/proc/self/mountinfo"));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return parseMountInfo(f.readAll());
}

QList<MountPoint> SystemDriveList::parseMountInfo(const QByteArray& text)
{
    QList<MountPoint> out;
    for (const QByteArray& line : text.split('\n')) {
        const QList<QByteArray> fields = line.split(' ');
        // id parent major:minor root mount-point options [optional fields...] - type source super-options
        const qsizetype dash = fields.indexOf(QByteArray("-"), 6);
        // The number of optional fields varies, so type and source are found from the dash. In "36
        // 35 8:1 / /data rw shared:1 - ext4 /dev/sda1 rw" it is field 7, with the type at 8 and
        // the source at 9; without optional fields it is 6 and the line has ten fields. The empty
        // piece after the last newline is dropped here too.
        if (fields.size() < 10 || dash < 0 || dash + 2 >= fields.size())
            continue;
        MountPoint m;
        // Decoded after the split, or a blank in a path would shift the fields.
        m.path = decodeOctal(fields[4]);
        m.fsType = decodeOctal(fields[dash + 1]);
        m.source = decodeOctal(fields[dash + 2]);
        // Compares whole options, so errors=remount-ro does not count as ro.
        const bool readOnly = fields[5].split(',').contains("ro");
        m.writable = !readOnly && ::access(QFile::encodeName(m.path).constData(), W_OK) == 0;
        m.removable = isDataFileSystem(m) && isRemovableDevice(m.source);
        out << m;
    }
    return out;
}

QStringList FixedDriveRoots(const DriveList& drives)
{
    QStringList roots;
    const QString home = QDir::cleanPath(drives.homeFolder());
    // Home is added without the checks below, so it is number 1 even when it lies on a system
    // mount.
    if (!home.isEmpty())
        roots << home;
    for (const MountPoint& m : drives.mounts()) {
        MountPoint cleaned = m;
        cleaned.path = QDir::cleanPath(m.path);
        const QString& path = cleaned.path;
        // Comparing cleaned paths drops a folder mounted over twice, and a home folder that is
        // itself a mount point.
        if (!isDataFileSystem(m) || isSystemMount(cleaned) || !m.writable || m.removable || roots.contains(path))
            continue;
        roots << path;
    }
    return roots;
}

// Numbers start at 1 and follow the mount order, so they can shift when mounts change between
// calls. root may be null to test a number, and is left untouched on failure.
bool FindFixedDrive(const DriveList& drives, int n, QString* root)
{
    const QStringList roots = FixedDriveRoots(drives);
    if (n < 1 || n > roots.size())
        return false;
    if (root)
        *root = roots.at(n - 1);
    return true;
}
