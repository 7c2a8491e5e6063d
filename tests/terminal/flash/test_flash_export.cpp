// Employees and templates written to a flash disk, and read back into an empty database.
#include "FlashEmployeeExport.h"
#include "FlashEmployeeImport.h"
#include "FlashFixture.h"

#include <QDir>

#include <gtest/gtest.h>

#include <sched.h>
#include <sys/mount.h>

namespace {

// The time is that of the fixture's fixed clock, and no space follows the bracket.
QString stamped(const char* text)
{
    return QStringLiteral("[09:05:03]") + QLatin1String(text);
}

// A tmpfs of its own for one test, in a mount namespace of the test's process so nothing of it
// can outlive the process. Not available without the right to mount: the test is skipped.
class TinyTmpfs
{
public:
    explicit TinyTmpfs(const QString& path, int kilobytes)
    {
        // Being static, this runs once for the process, and later objects reuse its result. The
        // recursive private remount must follow the unshare: a shared root would pass the test's
        // mounts on to the namespace it came from.
        static const bool privateMounts = ::unshare(CLONE_NEWNS) == 0
                                          && ::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
        m_path = QFile::encodeName(path);
        const QByteArray options = "size=" + QByteArray::number(kilobytes) + "k";
        // The folder must exist already. While the mount lasts it hides whatever the folder held,
        // and files written there count against the size given.
        m_mounted = privateMounts && ::mount("tmpfs", m_path.constData(), "tmpfs", 0, options.constData()) == 0;
    }
    ~TinyTmpfs()
    {
        // A lazy unmount succeeds even while something on the disk is still open, so the folder is
        // free for the next mount.
        if (m_mounted)
            ::umount2(m_path.constData(), MNT_DETACH);
    }
    bool mounted() const { return m_mounted; }
    bool makeReadOnly()
    {
        // A remount keeps the files, so a test can fill the disk first and protect it afterwards.
        return ::mount("tmpfs", m_path.constData(), "tmpfs", MS_REMOUNT | MS_RDONLY, nullptr) == 0;
    }

private:
    QByteArray m_path;
    bool m_mounted = false;
};

} // namespace

using FlashEmployeeExport = FlashFixture;

TEST_P(FlashEmployeeExport, EveryEmployeeAndTemplateByteForByte)
{
    // Employees and templates are added out of order on purpose: 8 before 7, finger 2 before
    // finger 1. The files must come out sorted by ID and then by finger.
    addEmployee(8, QStringLiteral("Bob"));
    addEmployee(7, QStringLiteral("Ann"), QStringLiteral("0042"), QStringLiteral("305419896"), 1);
    addEmployee(9, QString::fromUtf8("Zoë"), QStringLiteral("12345678"), QStringLiteral("4660"), 1);
    ASSERT_TRUE(templates->write(7, 2, fingerTemplate(7, 2)));
    ASSERT_TRUE(templates->write(7, 1, fingerTemplate(7, 1)));
    ASSERT_TRUE(templates->write(9, 10, fingerTemplate(9, 10)));
    // By its name this file belongs to employee 8, but its content is no template. The expected
    // bak.zw has no record for 8, so it must be passed over without failing the backup.
    app.write(QStringLiteral("Template/8_0.vtp"), "not a template file");
    // Files of an earlier export are replaced.
    writeDisk(QStringLiteral("bak.yg2"), "old");
    writeDisk(QStringLiteral("bak.zw"), "old");

    EXPECT_TRUE(BackupEmployeesToFlashDisk(disk(), context));
    // A narrow record takes 28 bytes: 5 for the ID, 3 for the password, 4 for the card, 10 for the
    // name and 6 at the end. The password's first four bits hold its number of digits and the
    // other 20 its value, so "0042" becomes 40 002A and keeps its zeros. All bits set mean none.
    // Card 305419896 is 12345678 in hex.
    EXPECT_EQ(readDisk(QStringLiteral("bak.yg2")).toHex(' '),
              hex("000003"
                  "0000 0000 07" "40 002A" "1234 5678" "416E 6E00 0000 0000 0000" "00 01 000000 D0"
                  "0000 0000 08" "FF FFFF" "FFFF FFFF" "426F 6200 0000 0000 0000" "00 01 000000 40"
                  // eight digits do not fit 20 bits: none
                  "0000 0000 09" "FF FFFF" "0000 1234" "5A6F EB00 0000 0000 0000" "00 01 000000 C0")
                  .toHex(' '));
    // The wide record takes 39 bytes: the password has 4 bytes and the name ten 16-bit units. With
    // 28 bits for the value the eight digits of employee 9 do fit: 8 digits and BC614E, which is
    // 12345678. The ë is 00EB here and the single byte EB in the narrow file.
    EXPECT_EQ(readDisk(QStringLiteral("bak.yg5")).toHex(' '),
              hex("000003"
                  "0000 0000 07" "4000 002A" "1234 5678" "0041 006E 006E 0000 0000 0000 0000 0000 0000 0000"
                  "00 01 000000 D0"
                  "0000 0000 08" "FFFF FFFF" "FFFF FFFF" "0042 006F 0062 0000 0000 0000 0000 0000 0000 0000"
                  "00 01 000000 40"
                  "0000 0000 09" "80BC 614E" "0000 1234" "005A 006F 00EB 0000 0000 0000 0000 0000 0000 0000"
                  "00 01 000000 C0")
                  .toHex(' '));
    // A template record is the ID in 5 bytes, the finger in one and the 338 bytes of the template,
    // so 344 in all.
    EXPECT_EQ(readDisk(QStringLiteral("bak.zw")), hex("000003") + hex("0000 0000 07 01") + fingerTemplate(7, 1)
                                                      + hex("0000 0000 07 02") + fingerTemplate(7, 2)
                                                      + hex("0000 0000 09 0A") + fingerTemplate(9, 10));
    EXPECT_EQ(diskEntries(), (QStringList {"bak.yg2", "bak.yg5", "bak.zw"}));
    // Employee 9 is reported once although two user files are written, and the message comes
    // before the first file is named. It appears even though the password fits the wide file.
    EXPECT_EQ(lines, (QStringList {stamped("Backup the user to U disk..."),
                                   stamped("The password or card number of employee 9 does not fit the U disk files; "
                                           "it was written as none."),
                                   "Save the user to:" + root + "/bak.yg2", "Save the user to:" + root + "/bak.yg5",
                                   "Save the fingerprint template to:" + root + "/bak.zw",
                                   stamped("Backup the user to U disk successfully!")}));
    EXPECT_EQ(gaugeMax, 3);
    EXPECT_EQ(gaugePos, 3);
    EXPECT_EQ(pumps, 3);
    EXPECT_EQ(cursorDepth, 0);
}

TEST_P(FlashEmployeeExport, WithoutEmployeesNothingIsWritten)
{
    // The line planted here must survive: with no employees the backup stops before it clears the
    // memo or touches the disk.
    lines << QStringLiteral("earlier line");
    EXPECT_FALSE(BackupEmployeesToFlashDisk(disk(), context));
    EXPECT_EQ(notices, QStringList {"There is no user in the database!"});
    EXPECT_EQ(lines, QStringList {"earlier line"});
    EXPECT_TRUE(diskEntries().isEmpty());
}

TEST_P(FlashEmployeeExport, ReadBackIntoAnEmptyDatabaseGivesTheSameEmployeesAndTemplates)
{
    struct Employee {
        qint64 id;
        const char* name;
        const char* pwd;
        const char* card;
        int mgFlag;
    };
    // The values sit at the limits of the format: a name of exactly ten characters, the largest
    // 31-bit ID, and card 4294967294, one below the FFFFFFFF that means none. "00000005" has eight
    // digits, but its value 5 fits 20 bits, so it has to come back with all its zeros.
    const Employee all[] = {
        {1, "Ann", "0042", "305419896", 1}, {2, "Bob", "", "", 0},          {3, "Zo\xC3\xAB", "00000005", "4660", 0},
        {4, "Ten chars!", "123456", "4294967294", 1}, {2147483647, "Last", "9", "1", 0},
    };
    // An empty text is passed as an invalid variant and stored as NULL. After the trip it has to
    // read as empty again.
    for (const Employee& e : all)
        addEmployee(e.id, QString::fromUtf8(e.name), e.pwd[0] ? QVariant(e.pwd) : QVariant(),
                    e.card[0] ? QVariant(e.card) : QVariant(), e.mgFlag);
    for (const int finger : {1, 2, 5})
        ASSERT_TRUE(templates->write(1, finger, fingerTemplate(1, finger)));
    ASSERT_TRUE(templates->write(2147483647, 2, fingerTemplate(2147483647, 2)));
    ASSERT_TRUE(BackupEmployeesToFlashDisk(disk(), context));

    // Another program folder and database, empty.
    TempAppDir otherApp;
    Database other(QStringLiteral("flash-roundtrip"));
    OpenTestDatabase(GetParam(), otherApp, other);
    ASSERT_FALSE(HasFatalFailure());
    SqlTerminalEmployees otherEmployees(other.connection());
    SqlFlashEmployees otherFlash(other.connection());
    TemplateFolder otherTemplates(otherApp.path());
    // The copy keeps the callbacks of the fixture, so memo lines and counters still arrive there.
    // Just the employees, the templates and the connection are exchanged; one left out would let
    // the restore work on the first database and prove nothing.
    FlashContext back = context;
    back.transfer.employees = &otherEmployees;
    back.transfer.templates = &otherTemplates;
    back.flashEmployees = &otherFlash;
    back.database = other.connection();
    EXPECT_TRUE(RestoreEmployeesFromFlashDisk(disk(), back));

    for (const Employee& e : all) {
        const auto got = otherEmployees.find(e.id);
        ASSERT_TRUE(got) << e.id;
        EXPECT_EQ(got->name, QString::fromUtf8(e.name)) << e.id;
        EXPECT_EQ(got->pwd, QLatin1String(e.pwd)) << e.id;
        EXPECT_EQ(got->cardnum, QLatin1String(e.card)) << e.id;
        EXPECT_EQ(got->mgFlag, e.mgFlag) << e.id;
    }
    EXPECT_EQ(otherEmployees.count(), 5);
    for (const int finger : {1, 2, 5}) {
        QByteArray t;
        EXPECT_TRUE(otherTemplates.read(1, finger, t)) << finger;
        EXPECT_EQ(t, fingerTemplate(1, finger)) << finger;
    }
    QByteArray last;
    EXPECT_TRUE(otherTemplates.read(2147483647, 2, last));
    EXPECT_EQ(last, fingerTemplate(2147483647, 2));
    // Three templates of employee 1 and one of the last employee make four files, so nothing extra
    // was written.
    EXPECT_EQ(QDir(otherApp.file(QStringLiteral("Template"))).entryList(QDir::Files).size(), 4);
}

INSTANTIATE_TEST_SUITE_P(Engines, FlashEmployeeExport, AllDbEngines(), DbEngineName);

// A disk that takes no more, or nothing at all: the earlier files stay whole, no scratch file is
// left, and the memo says the backup failed instead of the success line.
using FlashExportFailure = FlashFixture;

TEST_P(FlashExportFailure, AFullOrWriteProtectedDiskKeepsTheEarlierFiles)
{
    // This makes bak.zw 3 + 400 * 344 = 137603 bytes, far more than the 64 KB disk holds, while
    // the two user files of 5603 and 7803 bytes would fit. The failure can therefore come after
    // other files were already prepared, and those must not replace the earlier ones either.
    for (int id = 1; id <= 200; ++id) {
        addEmployee(id, QStringLiteral("User%1").arg(id));
        ASSERT_TRUE(templates->write(std::uint64_t(id), 1, fingerTemplate(id, 1)));
        ASSERT_TRUE(templates->write(std::uint64_t(id), 2, fingerTemplate(id, 2)));
    }
    struct Case {
        const char* what;
        bool readOnly;
        const char* reason;
    };
    const Case cases[] = {
        {"a full disk", false, "No space left on device"},
        {"a write-protected disk", true, "Read-only file system"},
    };
    for (const Case& c : cases) {
        // Made anew in each round and unmounted at its end, so the second case does not start on
        // the full or changed disk of the first.
        TinyTmpfs tmpfs(root, 64); // 200 employees with two templates need about 150 KB
        if (!tmpfs.mounted())
            GTEST_SKIP() << "no tmpfs can be mounted here";
        for (const char* name : {"bak.yg2", "bak.yg5", "bak.zw"})
            writeDisk(QLatin1String(name), QByteArray("earlier ") + name);
        // The earlier files have to be on the disk before this, since nothing can be written after
        // it.
        if (c.readOnly)
            ASSERT_TRUE(tmpfs.makeReadOnly());
        lines.clear();

        EXPECT_FALSE(BackupEmployeesToFlashDisk(disk(), context)) << c.what;
        EXPECT_EQ(diskEntries(), (QStringList {"bak.yg2", "bak.yg5", "bak.zw"})) << c.what;
        for (const char* name : {"bak.yg2", "bak.yg5", "bak.zw"})
            EXPECT_EQ(readDisk(QLatin1String(name)), QByteArray("earlier ") + name) << c.what;
        // The two lines are the whole memo: no "Save the" line may appear for a file that was not
        // put in place. The reason is the system's own error text.
        EXPECT_EQ(lines, (QStringList {stamped("Backup the user to U disk..."),
                                       stamped("Backup to the U disk failed: ") + QLatin1String(c.reason)}))
            << c.what;
        EXPECT_EQ(cursorDepth, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Sqlite, FlashExportFailure, ::testing::Values(DbEngine::Sqlite), DbEngineName);
