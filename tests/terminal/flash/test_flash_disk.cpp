// The flash disk as the transfers find it: the removable drives of the mount table and the
// disk's device folders and transfer files.
#include "FlashDisk.h"
#include "RemovableDrives.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Creates the parent folders as well, so one call makes a whole branch of a tree. A failed ASSERT
// ends this helper but not the test that called it.
void makeFile(const QString& path, const QByteArray& bytes = "x")
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

void makeLink(const QString& target, const QString& link)
{
    QDir().mkpath(QFileInfo(link).path());
    ASSERT_EQ(::symlink(QFile::encodeName(target).constData(), QFile::encodeName(link).constData()), 0);
}

// Nobody writes to these FIFOs, so code that opened one for reading in blocking mode would hang
// the test. The parent folder must already exist.
void makeFifo(const QString& path)
{
    ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0644), 0);
}

// Follows links and gives 0 when the path cannot be read.
ino_t inodeOf(const QString& path)
{
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_ino : 0;
}

// A fake sysfs: a disk under devices/ with its flags, its partitions, and dev/block links.
class SysTree
{
public:
    explicit SysTree(const QString& root) : m_root(root) {}

    // A disk of `major`:`minor` and partitions numbered after it.
    void disk(const QString& name, unsigned major, unsigned minor, const char* removable, int partitions = 0,
              const char* scsiType = nullptr)
    {
        const QString dir = m_root + QStringLiteral("/devices/pci0000:00/usb1/host0/block/") + name;
        makeFile(dir + QStringLiteral("/removable"), QByteArray(removable) + '\n');
        if (scsiType)
            makeFile(dir + QStringLiteral("/device/type"), QByteArray(scsiType) + '\n');
        // The kernel numbers of a mount lead to its device through these links: for disk sdb with
        // 8:16, dev/block/8:16 points to the folder block/sdb.
        link(dir, major, minor);
        // Partition p gets the disk's minor number plus p, so sdb1 of disk 8:16 becomes 8:17. A
        // partition folder holds a "partition" file but no "removable" flag; that flag exists in
        // the disk's folder alone.
        for (int p = 1; p <= partitions; ++p) {
            const QString part = dir + QLatin1Char('/') + name + QString::number(p);
            makeFile(part + QStringLiteral("/partition"), QByteArray::number(p) + '\n');
            link(part, major, minor + unsigned(p));
        }
    }

private:
    void link(const QString& target, unsigned major, unsigned minor)
    {
        makeLink(target, m_root + QStringLiteral("/dev/block/%1:%2").arg(major).arg(minor));
    }

    QString m_root;
};

} // namespace

TEST(FlashDrives, MountTableLinesAreParsedWithTheirEscapes)
{
    // The five lines cover a plain mount, one with two optional fields before the dash and an
    // octal escape, one without optional fields, a line of free text, and one whose minor number
    // is not a number. The last two are dropped without ending the parse, which leaves three
    // entries.
    const QByteArray table =
        "22 1 0:21 / /proc rw,nosuid shared:12 - proc proc rw\n"
        "95 29 8:17 / /media/ann/MY\\040STICK rw,nosuid shared:50 master:3 - vfat /dev/sdb1 rw,uid=1000\n"
        "96 29 8:17 /photos /mnt/photos rw - vfat /dev/sdb1 rw\n"
        "this line is not one\n"
        "97 29 8:x / /mnt/bad rw - ext4 /dev/sdz rw\n";
    const QVector<MountEntry> entries = ParseMountInfo(table);
    ASSERT_EQ(entries.size(), 3);
    EXPECT_EQ(entries[1].major, 8u);
    EXPECT_EQ(entries[1].minor, 17u);
    EXPECT_EQ(entries[1].root, "/");
    // The table writes a space in a path as \040, so the parser has to turn it back before the
    // path can be opened.
    EXPECT_EQ(entries[1].mountPath, "/media/ann/MY STICK");
    EXPECT_EQ(entries[1].fsType, "vfat");
    EXPECT_EQ(entries[1].source, "/dev/sdb1");
    EXPECT_EQ(entries[2].root, "/photos");
}

TEST(FlashDrives, OnlyRemovableDisksOtherThanCdromsAndFloppiesAreListed)
{
    QTemporaryDir dir;
    const QString sys = dir.path() + QStringLiteral("/sys");
    SysTree tree(sys);
    // Seven disks differ in one property at a time: the flag, partitions or none, the SCSI type
    // and the kind of device. sr0 and sdd carry the flag "1" and still must not be listed.
    tree.disk(QStringLiteral("sda"), 8, 0, "0", 2);          // the fixed disk
    tree.disk(QStringLiteral("sdb"), 8, 16, "1", 1);         // a USB stick
    tree.disk(QStringLiteral("sdc"), 8, 32, "1", 0);         // a stick without partitions
    tree.disk(QStringLiteral("sr0"), 11, 0, "1", 0, "5");    // a terminal or the desk scanner
    tree.disk(QStringLiteral("sdd"), 8, 48, "1", 1, "5");    // CD-ROM-class by its SCSI type
    tree.disk(QStringLiteral("fd0"), 2, 0, "1", 0);          // a floppy
    tree.disk(QStringLiteral("mmcblk0"), 179, 0, "0", 1);    // a built-in card reader
    // Device 8:17 is mounted three times here, and the expected result names only its first mount.
    // 8:32 is a mount of the whole disk, with no partition between. 8:99 has no link in the tree,
    // so nothing can be learnt about it and it is left out.
    const QByteArray table =
        "25 1 8:1 / / rw - ext4 /dev/sda1 rw\n"
        "26 25 8:2 / /home rw - ext4 /dev/sda2 rw\n"
        "27 25 0:30 / /tmp rw - tmpfs tmpfs rw\n"
        "40 25 8:17 / /media/ann/STICK rw - vfat /dev/sdb1 rw\n"
        "41 25 8:17 / /mnt/again rw - vfat /dev/sdb1 rw\n"         // the same stick twice: once
        "42 25 8:17 /sub /mnt/bind rw - vfat /dev/sdb1 rw\n"       // a folder of it
        "43 25 8:32 / /media/ann/WHOLE\\040DISK rw - vfat /dev/sdc rw\n"
        "44 25 11:0 / /media/ann/TERMINAL rw - iso9660 /dev/sr0 ro\n"
        "45 25 8:49 / /media/ann/ODD rw - vfat /dev/sdd1 rw\n"
        "46 25 2:0 / /media/floppy rw - vfat /dev/fd0 rw\n"
        "47 25 179:1 / /media/ann/CARD rw - vfat /dev/mmcblk0p1 rw\n"
        "48 25 8:99 / /media/ann/GONE rw - vfat /dev/sdg1 rw\n";   // no sysfs entry
    const QString mountInfo = dir.path() + QStringLiteral("/mountinfo");
    makeFile(mountInfo, table);

    const SystemRemovableDrives drives(mountInfo, sys);
    EXPECT_EQ(drives.mountedDrives(), (QStringList {QStringLiteral("/media/ann/STICK"),
                                                    QStringLiteral("/media/ann/WHOLE DISK")}));
    // 8:17 is a partition, so the answer has to come from the flag of the disk above it. 8:1
    // reaches the flag "0" of sda in the same way.
    EXPECT_TRUE(drives.isRemovable(8, 17));
    EXPECT_FALSE(drives.isRemovable(8, 1));
    EXPECT_FALSE(drives.isRemovable(11, 0));

    // A mount table that cannot be read gives an empty list.
    EXPECT_TRUE(SystemRemovableDrives(dir.path() + QStringLiteral("/none"), sys).mountedDrives().isEmpty());
}

// These tests work on a plain temporary folder and need no database, so they do not use the larger
// fixture of the transfers.
class FlashFolders : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        root = m_dir.path() + QStringLiteral("/disk");
        ASSERT_TRUE(QDir().mkpath(root));
    }
    QString at(const QString& name) const { return root + QLatin1Char('/') + name; }
    void folder(const QString& name) { ASSERT_TRUE(QDir().mkpath(at(name))); }

    QTemporaryDir m_dir;
    QString root;
};

TEST_F(FlashFolders, DeviceFoldersAreRealFoldersNamedByUpToTenDigits)
{
    // The first five names are valid, with leading zeros allowed up to ten digits. The others fail
    // by their length of eleven digits, by a letter or by the minus sign.
    for (const char* name : {"12345", "00123", "123", "9", "0000000042", "12345678901", "12a", "x1", "-5", "hidden",
                             "readonly", "system", "archive"})
        folder(QLatin1String(name));
    // 99, 77 and 55 would pass as names. They must be left out because of what they are: a link, a
    // FIFO and a regular file.
    makeLink(at(QStringLiteral("12345")), at(QStringLiteral("99")));   // a link to a folder
    makeFifo(at(QStringLiteral("77")));
    makeFile(at(QStringLiteral("55")));
    // On a FAT disk: hidden, read-only and system folders are not device folders; the archive
    // and folder bits do not matter.
    for (const char* name : {"66", "67", "68", "69"})
        folder(QLatin1String(name));
    // The attribute reader is handed an open descriptor and no name, so the folders are told apart
    // by inode number. The map must therefore be filled after the folders are made.
    const std::map<ino_t, std::uint32_t> attributes {
        {inodeOf(at(QStringLiteral("66"))), FlashDisk::AttrHidden | 0x10},
        {inodeOf(at(QStringLiteral("67"))), FlashDisk::AttrReadOnly | 0x10},
        {inodeOf(at(QStringLiteral("68"))), FlashDisk::AttrSystem | 0x10},
        {inodeOf(at(QStringLiteral("69"))), 0x20 | 0x10},
    };
    // The root is given with a slash at its end, and the paths checked below must still hold a
    // single one. A folder without an entry in the map has no attributes to report and counts as a
    // device folder.
    const FlashDisk disk(root + QLatin1Char('/'), [&](int fd) -> std::optional<std::uint32_t> {
        struct stat st {};
        ::fstat(fd, &st);
        const auto it = attributes.find(st.st_ino);
        if (it == attributes.end())
            return std::nullopt;
        return it->second;
    });

    QStringList names;
    QList<std::uint64_t> ids;
    for (const DeviceFolder& f : disk.deviceFolders()) {
        names << f.name;
        ids << f.terminalId;
    }
    // The order is by number and not by text, so 9 comes before 0000000042. Folders 00123 and 123
    // share the ID 123; both are kept, and their names decide between them. With the system's own
    // reader 66, 67 and 68 join these six, which makes the nine counted at the end.
    EXPECT_EQ(names, (QStringList {"9", "0000000042", "69", "00123", "123", "12345"}));
    EXPECT_EQ(ids, (QList<std::uint64_t> {9, 42, 69, 123, 123, 12345}));
    EXPECT_EQ(disk.path(QStringLiteral("00123"), QStringLiteral("bak.kq")), root + QStringLiteral("/00123/bak.kq"));
    EXPECT_EQ(disk.path(QString(), QStringLiteral("bak.zw")), root + QStringLiteral("/bak.zw"));

    // The system's own FAT attribute reader finds none on this file system.
    EXPECT_EQ(FlashDisk(root).deviceFolders().size(), 9);
}

TEST_F(FlashFolders, TransferFilesAreRegularFilesFoundInAnyLetterCase)
{
    folder(QStringLiteral("1"));
    makeFile(at(QStringLiteral("1/BAK.KQ")), "upper");
    folder(QStringLiteral("2"));
    // With both spellings in one folder, the exact lower-case name wins.
    makeFile(at(QStringLiteral("2/BAK.KQ")), "upper");
    makeFile(at(QStringLiteral("2/bak.kq")), "lower");
    folder(QStringLiteral("3"));
    makeFile(at(QStringLiteral("elsewhere")), "linked");
    makeLink(at(QStringLiteral("elsewhere")), at(QStringLiteral("3/bak.kq")));
    folder(QStringLiteral("4"));
    makeFifo(at(QStringLiteral("4/bak.kq")));
    // The exact name belongs to a FIFO here, so the search has to go on to the other spelling
    // instead of giving up.
    makeFile(at(QStringLiteral("4/Bak.Kq")), "beside the fifo");
    folder(QStringLiteral("5"));
    makeFifo(at(QStringLiteral("5/bak.kq")));
    folder(QStringLiteral("6/bak.kq"));
    // Folder 1 does hold a record file, so reaching it through this link would give a wrong hit.
    makeLink(at(QStringLiteral("1")), at(QStringLiteral("7")));
    // The wanted name is only the beginning of this one. A search of the root must compare whole
    // names and find nothing.
    makeFile(at(QStringLiteral("bak.kqx")));

    const FlashDisk disk(root);
    // Reads through the descriptor that openFile returned and not by opening the path again. QFile
    // does not close a descriptor it was given, so `file` has to stay alive until the read is
    // done. The result joins the name found and the content, as in "BAK.KQ:upper".
    const auto contents = [&](const QString& folder) -> QByteArray {
        auto file = disk.openFile(folder, QStringLiteral("bak.kq"));
        if (!file)
            return "none";
        QFile f;
        f.open(file->handle.fd(), QIODevice::ReadOnly);
        return QFileInfo(file->path).fileName().toUtf8() + ':' + f.readAll();
    };
    EXPECT_EQ(contents(QStringLiteral("1")), "BAK.KQ:upper");
    EXPECT_EQ(contents(QStringLiteral("2")), "bak.kq:lower");
    EXPECT_EQ(contents(QStringLiteral("3")), "none");   // a link
    EXPECT_EQ(contents(QStringLiteral("4")), "Bak.Kq:beside the fifo");
    EXPECT_EQ(contents(QStringLiteral("5")), "none");   // a FIFO, opened without waiting
    EXPECT_EQ(contents(QStringLiteral("6")), "none");   // a folder
    EXPECT_EQ(contents(QStringLiteral("7")), "none");   // the folder is a link
    EXPECT_EQ(contents(QString()), "none");
    EXPECT_EQ(FlashDisk(root + QStringLiteral("/missing")).deviceFolders().size(), 0);
}
