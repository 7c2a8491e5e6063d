#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// A mounted file system as the installer looks at it.
struct MountPoint {
    QString path;      // where it is mounted
    QString fsType;    // "ext4", "tmpfs", ...
    QString source;    // "/dev/sda1", "proc", ...
    bool writable = false;   // mounted read-write and writable by this user
    bool removable = false;  // on a removable block device
};

// The places the installer may offer as an install folder, behind an interface so tests give
// their own mount lists.
class DriveList
{
public:
    virtual ~DriveList() = default;
    virtual QString homeFolder() const = 0;
    virtual QList<MountPoint> mounts() const = 0;
};

// This machine: the user's home folder and /proc/self/mountinfo, with removable block devices
// told by /sys.
class SystemDriveList final : public DriveList
{
public:
    QString homeFolder() const override;
    QList<MountPoint> mounts() const override;

    // The entries of a mountinfo text (octal escapes of the paths decoded); writable and
    // removable are looked up on this machine.
    static QList<MountPoint> parseMountInfo(const QByteArray& text);
};

// The "fixed drives" in order: the home folder first, then every mounted, writable,
// non-removable file system of a block device, except the system's own mounts (/, /boot, /usr,
// /var, /proc, /sys, /run, /dev and what lies below them, tmpfs, squashfs, overlay).
QStringList FixedDriveRoots(const DriveList& drives);

// The n-th fixed drive (n from 1): its folder into root and true; false when there are fewer.
bool FindFixedDrive(const DriveList& drives, int n, QString* root);
