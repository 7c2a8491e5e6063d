/*
 * Finds the mount paths of removable disks by joining the kernel's mount table with sysfs.
 * ParseMountInfo() turns the table's text into entries; mountedDrives() keeps those that show a
 * whole file system, sorts them by path and asks isRemovable() about each device. What cannot be
 * read or parsed counts as no drive, so no error is reported.
 */
#include "RemovableDrives.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <algorithm>

namespace {

constexpr unsigned kFloppyMajor = 2;
constexpr unsigned kScsiCdromMajor = 11;
constexpr int kScsiTypeRom = 5; // the SCSI peripheral type of CD-ROM-class drives

// "\040" and the like back to the byte they stand for.
QString unescape(const QByteArray& field)
{
    QByteArray out;
    out.reserve(field.size());
    for (int i = 0; i < field.size(); ++i) {
        // Three characters must follow the backslash and all be octal digits, as in "\040", which
        // becomes byte 32; otherwise the backslash is copied as it stands.
        if (field[i] == '\\' && i + 3 < field.size()) {
            const QByteArray digits = field.mid(i + 1, 3);
            bool ok = true;
            for (const char c : digits)
                ok = ok && c >= '0' && c <= '7';
            if (ok) {
                out += char(digits.toInt(nullptr, 8));
                i += 3;
                continue;
            }
        }
        out += field[i];
    }
    return QFile::decodeName(out);
}

// Empty when the file cannot be opened, which matches neither value isRemovable() compares with.
// The trimming removes the newline that sysfs values end with.
QByteArray readSmallFile(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.read(64).trimmed();
}

} // namespace

QVector<MountEntry> ParseMountInfo(const QByteArray& text)
{
    QVector<MountEntry> entries;
    for (const QByteArray& line : text.split('\n')) {
        // The split comes before the unescaping; a path with a decoded blank would fall into two
        // fields.
        const QList<QByteArray> fields = line.simplified().split(' ');
        // id, parent, major:minor, root, mount point, options, optional fields..., "-", type, source
        const int dash = int(fields.indexOf(QByteArray("-"), 6));
        // The search for "-" starts at field 6 because the number of optional fields varies and a
        // "-" further left is not the separator. A type and a source must follow it.
        if (fields.size() < 7 || dash < 0 || dash + 2 >= fields.size())
            continue;
        const QList<QByteArray> device = fields[2].split(':');
        bool majorOk = false, minorOk = false;
        MountEntry e;
        if (device.size() == 2) {
            e.major = device[0].toUInt(&majorOk);
            e.minor = device[1].toUInt(&minorOk);
        }
        if (!majorOk || !minorOk)
            continue;
        e.root = unescape(fields[3]);
        e.mountPath = unescape(fields[4]);
        e.fsType = unescape(fields[dash + 1]);
        e.source = unescape(fields[dash + 2]);
        entries.append(e);
    }
    return entries;
}

SystemRemovableDrives::SystemRemovableDrives(QString mountTable, QString sysRoot)
    : m_mountTable(std::move(mountTable)), m_sysRoot(std::move(sysRoot))
{
}

bool SystemRemovableDrives::isRemovable(unsigned major, unsigned minor) const
{
    if (major == 0 || major == kFloppyMajor || major == kScsiCdromMajor)
        return false; // 0: no block device (tmpfs, proc, network file systems)
    const QString entry = m_sysRoot + QStringLiteral("/dev/block/%1:%2").arg(major).arg(minor);
    // The sysfs entry is a link; its target ends in the device's name, such as ".../sdb/sdb1" for
    // a partition. Empty when the device has no entry.
    QString disk = QFileInfo(entry).canonicalFilePath();
    if (disk.isEmpty())
        return false;
    // A partition's disk is the folder above it.
    if (QFileInfo::exists(disk + QStringLiteral("/partition")))
        disk = QFileInfo(disk).path();
    const QString name = QFileInfo(disk).fileName();
    if (name.startsWith(QLatin1String("sr")) || name.startsWith(QLatin1String("fd")))
        return false;
    // A drive without a type file passes this test and is judged by its removable flag alone.
    if (readSmallFile(disk + QStringLiteral("/device/type")) == QByteArray::number(kScsiTypeRom))
        return false;
    return readSmallFile(disk + QStringLiteral("/removable")) == "1";
}

QStringList SystemRemovableDrives::mountedDrives() const
{
    QFile table(m_mountTable);
    if (!table.open(QIODevice::ReadOnly))
        return {};
    QVector<MountEntry> entries = ParseMountInfo(table.readAll());
    // A folder of a disk mounted elsewhere as well (a bind mount) is not the disk's root.
    entries.erase(std::remove_if(entries.begin(), entries.end(),
                                 [](const MountEntry& e) { return e.root != QLatin1String("/"); }),
                  entries.end());
    // Sorting before the duplicates are dropped makes the first path in order stand for a device
    // mounted at several places.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const MountEntry& a, const MountEntry& b) { return a.mountPath < b.mountPath; });
    QStringList drives;
    QSet<quint64> devices;
    for (const MountEntry& e : entries) {
        // Major and minor in one key: 8:17 becomes 8 * 2^32 + 17, so no two devices share one.
        const quint64 device = (quint64(e.major) << 32) | e.minor;
        // isRemovable() comes last because it reads files; known devices and paths are passed over
        // without it.
        if (devices.contains(device) || drives.contains(e.mountPath) || !isRemovable(e.major, e.minor))
            continue;
        devices.insert(device);
        drives.append(e.mountPath);
    }
    return drives;
}
