#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVector>

// The flash disks a user can choose: file systems mounted now on a block device whose disk is
// removable, other than CD-ROM-class drives (the terminals and the desk scanner present
// themselves as those) and floppies.
class RemovableDrives
{
public:
    virtual ~RemovableDrives() = default;
    // Their mount paths, each drive once, in path order.
    virtual QStringList mountedDrives() const = 0;
};

// One line of the kernel's mount table (/proc/self/mountinfo).
struct MountEntry {
    unsigned major = 0;
    unsigned minor = 0;
    QString root;       // the folder of the file system mounted there ("/" for all of it)
    QString mountPath;
    QString fsType;
    QString source;
};

// The entries of a mount table in its order; malformed lines are left out. Octal escapes
// ("\040" for a blank) are undone.
QVector<MountEntry> ParseMountInfo(const QByteArray& text);

// Reads the mount table and the block devices' sysfs entries (/sys/dev/block/<major>:<minor>,
// the disk's "removable" flag and SCSI type); tests point both at files of their own.
class SystemRemovableDrives final : public RemovableDrives
{
public:
    explicit SystemRemovableDrives(QString mountTable = QStringLiteral("/proc/self/mountinfo"),
                                   QString sysRoot = QStringLiteral("/sys"));
    QStringList mountedDrives() const override;

    // Whether the block device is a removable disk (or a partition of one) that is neither
    // CD-ROM-class nor a floppy.
    bool isRemovable(unsigned major, unsigned minor) const;

private:
    QString m_mountTable;
    QString m_sysRoot;
};
