// Where the installer offers to install: the home folder, then the machine's data file systems.
#include "FixedDrives.h"

#include <gtest/gtest.h>

namespace {

// Returns whatever the test has put into its fields. The home folder is preset, so a test without
// one has to clear it.
class Drives final : public DriveList
{
public:
    QString home = "/home/clerk";
    QList<MountPoint> list;
    QString homeFolder() const override { return home; }
    QList<MountPoint> mounts() const override { return list; }
};

// Writable and not removable unless the test changes it, so by default only the path and type can
// rule a mount out.
MountPoint data(const QString& path, const QString& type = "ext4", const QString& source = "/dev/sdb1")
{
    return MountPoint{path, type, source, true, false};
}

TEST(SetupFixedDrives, HomeFirstThenWritableFixedDataFileSystems)
{
    MountPoint readOnly = data("/mnt/archive");
    readOnly.writable = false;
    MountPoint stick = data("/media/clerk/STICK", "vfat", "/dev/sdc1");
    stick.removable = true;
    Drives drives;
    drives.list = {
        data("/", "ext4", "/dev/sda2"),
        data("/boot", "ext4", "/dev/sda1"),
        data("/boot/efi", "vfat", "/dev/sda0"),
        data("/usr", "ext4", "/dev/sda3"),
        data("/var", "xfs", "/dev/sda4"),
        data("/var/lib/docker", "xfs", "/dev/sda4"),
        data("/run/user/1000", "tmpfs", "tmpfs"),
        data("/dev/shm", "tmpfs", "tmpfs"),
        data("/proc", "proc", "proc"),
        data("/sys/fs/cgroup", "cgroup2", "cgroup2"),
        data("/snap/core/1", "squashfs", "/dev/loop0"),
        data("/merged", "overlay", "overlay"),
        data("/tmp", "tmpfs", "tmpfs"),
        data("/data"),
        data("/home/clerk", "ext4", "/dev/sda5"), // home on a file system of its own: listed once
        readOnly,
        stick,
        data("/srv/big disk", "xfs", "/dev/nvme0n1p1"),
        data("/data/"),                            // the same place again
        data("/usrlocal", "ext4", "/dev/sdd1"),    // only a name like /usr
    };
    // Home leads although its own mount comes late in the list; the others keep mount order.
    // "/data/" counts as "/data", and "/usrlocal" stays because system folders are matched by
    // whole path parts, not by leading letters.
    EXPECT_EQ(FixedDriveRoots(drives), (QStringList{"/home/clerk", "/data", "/srv/big disk", "/usrlocal"}));

    QString root;
    // Numbers start at 1, so 2 is the first place after home. With four places, both 5 and 0 must
    // fail.
    EXPECT_TRUE(FindFixedDrive(drives, 2, &root));
    EXPECT_EQ(root, "/data");
    EXPECT_FALSE(FindFixedDrive(drives, 5, &root));
    EXPECT_FALSE(FindFixedDrive(drives, 0, &root));
}

TEST(SetupFixedDrives, OneDriveOrNone)
{
    Drives one;
    // The root file system is not offered itself, yet the home folder on it still is, as the only
    // place.
    one.list = {data("/", "ext4", "/dev/sda1")};
    QString root;
    EXPECT_FALSE(FindFixedDrive(one, 2, &root));
    EXPECT_TRUE(FindFixedDrive(one, 1, &root));
    EXPECT_EQ(root, "/home/clerk");

    Drives none;
    // With no home folder nothing takes its place: neither the root nor the tmpfs mount counts, so
    // even number 1 fails.
    none.home.clear();
    none.list = {data("/", "ext4", "/dev/sda1"), data("/tmp", "tmpfs", "tmpfs")};
    EXPECT_FALSE(FindFixedDrive(none, 1, &root));
}

TEST(SetupFixedDrives, MountInfoLinesWithOptionalFieldsAndEscapedPaths)
{
    // The lines carry none, one or two optional fields before the lone dash, so type and source
    // have to be found from the dash and not at a fixed position.
    const QByteArray text =
        "26 32 0:24 / /proc rw,relatime - proc proc rw\n"
        "32 2 254:0 / / rw,relatime shared:1 - ext4 /dev/vda rw\n"
        "90 32 8:17 / /mnt/big\\040disk rw,nosuid shared:40 master:3 - ext4 /dev/sdb1 rw\n"
        "91 32 8:18 / /mnt/ro ro,relatime - xfs /dev/sdb2 ro\n"
        "broken line\n";
    const QList<MountPoint> m = SystemDriveList::parseMountInfo(text);
    // Five lines give four mounts: the broken one is dropped without losing the rest. The proc
    // mount stays, as leaving out such file systems is not the parser's task.
    ASSERT_EQ(m.size(), 4);
    EXPECT_EQ(m[0].path, "/proc");
    EXPECT_EQ(m[0].fsType, "proc");
    EXPECT_EQ(m[1].path, "/");
    EXPECT_EQ(m[1].source, "/dev/vda");
    // The kernel writes a space in a path as a backslash and octal 040, which is character 32.
    EXPECT_EQ(m[2].path, "/mnt/big disk");
    EXPECT_EQ(m[2].fsType, "ext4");
    EXPECT_EQ(m[2].source, "/dev/sdb1");
    EXPECT_FALSE(m[3].writable) << "mounted read-only";
}

} // namespace
