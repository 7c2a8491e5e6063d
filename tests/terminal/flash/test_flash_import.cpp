// Clock records, employees and templates read from a flash disk into the database and the
// template folder.
#include "FlashEmployeeImport.h"
#include "FlashFixture.h"
#include "FlashRecordImport.h"

#include <gtest/gtest.h>

namespace {

// Clock records of employees 1 .. n, a minute apart from 2000-01-02 00:00, on duty.
QByteArray minuteRecords(int n)
{
    // A record has 14 bytes: 5 for the ID, 4 for the seconds, then 5 more. The fifth record, for
    // example, has ID 5 and 240 seconds, 00 F0, which is 00:04:00. The ID is put into a single
    // byte, so n must stay at 255 or below.
    QByteArray out;
    for (int i = 0; i < n; ++i) {
        const int id = i + 1;
        const int seconds = 60 * i;
        out += QByteArray(4, '\0') + char(id) + char(0) + char(0) + char(seconds >> 8) + char(seconds & 0xFF)
               + QByteArray(5, '\0');
    }
    return out;
}

const char* const kStamp = "[09:05:03]";

QString stamped(const char* text)
{
    return QLatin1String(kStamp) + QLatin1String(text);
}

} // namespace

using FlashRecordImport = FlashFixture;

TEST_P(FlashRecordImport, EachDeviceFolderGivesItsTerminalIdAsTheSource)
{
    // Employee 9 is not added, so the record with that ID in the first file has to be refused.
    addEmployee(7, QStringLiteral("Ann"));
    addEmployee(8, QStringLiteral("Bob"));
    // Times are seconds counted from 2000-01-02 00:00:00. 0001517F is 86399 and gives 23:59:59 of
    // that day; 00015180 in the next file is 86400 and gives midnight of 2000-01-03. The byte
    // after the time and one more byte is the check type, 1 for employee 8.
    writeDisk(QStringLiteral("12345/bak.kq"),
              transferFile(3, hex("0000 0000 07" "0000 0000" "00" "00" "000000"
                                  "0000 0000 08" "0001 517F" "00" "01" "000000"
                                  "0000 0000 09" "0000 003C" "00" "00" "000000")));
    // The folder name becomes a number, so the source is stored as 123, while the memo shows the
    // folder and file as they are spelled on the disk.
    writeDisk(QStringLiteral("00123/BAK.KQ"), transferFile(1, hex("0000 0000 07" "0001 5180" "00" "07" "000000")));
    // Only device folders hold record files.
    writeDisk(QStringLiteral("bak.kq"), transferFile(1, hex("0000 0000 08" "0000 0E10" "00" "00" "000000")));
    writeDisk(QStringLiteral("12ab/bak.kq"), transferFile(1, hex("0000 0000 08" "0000 0E10" "00" "00" "000000")));
    writeDisk(QStringLiteral("12345678901/bak.kq"), transferFile(1, hex("0000 0000 08" "0000 0E10" "00" "00" "000000")));
    lines << QStringLiteral("earlier line");

    EXPECT_TRUE(ReadFlashDiskRecords(disk(), context));
    EXPECT_EQ(punches(), (QStringList {"7|2000-01-02 00:00:00|0|12345", "7|2000-01-03 00:00:00|7|123",
                                       "8|2000-01-02 23:59:59|1|12345"}));
    // Folder 00123 comes first because 123 is less than 12345. The planted line is gone, as the
    // memo is cleared before the reading starts. A refused record is counted in the number but not
    // in the successes, and it does not stop the file.
    EXPECT_EQ(lines, (QStringList {root + "/00123/BAK.KQ", stamped("Read records..."),
                                   stamped("Records number:1 ; Success:1"), root + "/12345/bak.kq",
                                   stamped("Read records..."),
                                   "9 02/01/2000 00:01:00 The User ID in this record is not existent",
                                   stamped("Records number:3 ; Success:2")}));
    EXPECT_TRUE(notices.isEmpty());
    // The gauge is set anew for each file, so it shows the three records of the last one. The pump
    // calls add up over both files, 1 + 3, and the refused record is among them.
    EXPECT_EQ(gaugeMax, 3);
    EXPECT_EQ(gaugePos, 3);
    EXPECT_EQ(pumps, 4);
    EXPECT_EQ(cursorDepth, 0);

    // The same files again: every punch is there already.
    EXPECT_TRUE(ReadFlashDiskRecords(disk(), context));
    EXPECT_EQ(punches().size(), 3);
    EXPECT_EQ(lines, (QStringList {root + "/00123/BAK.KQ", stamped("Read records..."),
                                          "7 03/01/2000 00:00:00 Repeated record:",
                                          stamped("Records number:1 ; Success:0"),
                                          root + "/12345/bak.kq", stamped("Read records..."),
                                          "7 02/01/2000 00:00:00 Repeated record:",
                                          "8 02/01/2000 23:59:59 Repeated record:",
                                          "9 02/01/2000 00:01:00 The User ID in this record is not existent",
                                          stamped("Records number:3 ; Success:0")}));
}

TEST_P(FlashRecordImport, TheSizeAndTheCountDecideWhatIsRead)
{
    for (int id = 1; id <= 6; ++id)
        addEmployee(id);
    const QByteArray five = minuteRecords(5);
    QByteArray tooLargeId = minuteRecords(4);
    // Record 2, counted from 0, starts at byte 28, and its five ID bytes become 2147483648, one
    // more than 31 bits can hold. The two records before it are stored by then and stay.
    tooLargeId.replace(2 * 14, 5, hex("00 8000 0000"));
    struct Case {
        const char* what;
        QByteArray file;
        int stored;
        QStringList tail; // the lines after the path and "Read records..."
    };
    const QString bad = QStringLiteral("File contents are incorrect!");
    // The bytes after the count must divide into whole records of 14: five records make 3 + 70 =
    // 73 bytes, and at 74 the file is refused before anything is stored. Extra whole records are
    // ignored. When records are missing, the five present are stored first, and then the error
    // line takes the place of the summary. A count of 0 is valid.
    const Case cases[] = {
        {"five of five", transferFile(5, five), 5, {stamped("Records number:5 ; Success:5")}},
        {"a byte too many", transferFile(5, five + 'x'), 0, {bad}},
        {"two bytes", QByteArray(2, '\0'), 0, {bad}},
        {"an empty file", QByteArray(), 0, {bad}},
        {"no record", transferFile(0, {}), 0, {stamped("Records number:0 ; Success:0")}},
        {"records after the count", transferFile(3, five), 3, {stamped("Records number:3 ; Success:3")}},
        // A file shorter than its count keeps what was stored before the end.
        {"fewer than the count", transferFile(6, five), 5, {bad}},
        {"an ID beyond 31 bits", transferFile(4, tooLargeId), 2, {bad}},
    };
    for (const Case& c : cases) {
        // Without this the punches of the case before would count as repeated, and the numbers
        // stored would be wrong.
        ExecSql(database.connection(), QStringLiteral("DELETE FROM Checkinout"));
        writeDisk(QStringLiteral("77/bak.kq"), c.file);
        ReadFlashDiskRecords(disk(), context);
        EXPECT_EQ(punches().size(), c.stored) << c.what;
        // The path and the start line are the same for all cases and are skipped. Each run clears
        // the memo, so no lines of an earlier case are in front.
        EXPECT_EQ(lines.mid(2), c.tail) << c.what;
        EXPECT_TRUE(notices.isEmpty()) << c.what;
    }
}

TEST_P(FlashRecordImport, WithoutARecordFileTheNoticeSaysSo)
{
    // Run twice: first on an empty disk, then on one with a record file in the root, another kind
    // of file in a device folder, and a folder that has the file's name. Both runs must give the
    // same notice and leave the memo empty.
    ReadFlashDiskRecords(disk(), context);
    writeDisk(QStringLiteral("bak.kq"), transferFile(0, {}));
    writeDisk(QStringLiteral("42/bak.yg2"), transferFile(0, {}));
    writeDisk(QStringLiteral("43/bak.kq/inside"), "a folder named like the file");
    ReadFlashDiskRecords(disk(), context);
    EXPECT_EQ(notices, (QStringList(2, QStringLiteral("Can not find the bak.kq file in the U disk!"))));
    EXPECT_TRUE(lines.isEmpty());
    EXPECT_EQ(cursorDepth, 0);
}

TEST_P(FlashRecordImport, ADatabaseFailureEndsTheFileWithoutItsSummary)
{
    addEmployee(1);
    ExecSql(database.connection(), QStringLiteral("DROP TABLE Checkinout"));
    writeDisk(QStringLiteral("5/bak.kq"), transferFile(1, minuteRecords(1)));
    ReadFlashDiskRecords(disk(), context);
    // The lines are the path, the start line and the error. The text after the colon comes from
    // the database engine, so only its beginning is compared.
    ASSERT_EQ(lines.size(), 3);
    EXPECT_TRUE(lines[2].startsWith(stamped("The database refused the records: "))) << lines[2].toStdString();
}

INSTANTIATE_TEST_SUITE_P(Engines, FlashRecordImport, AllDbEngines(), DbEngineName);

using FlashEmployeeImport = FlashFixture;

TEST_P(FlashEmployeeImport, UsersAndTemplatesOfTheRootAndEveryDeviceFolder)
{
    // Bob starts with a password, a card and the flag 1, and his record in the file has none of
    // these and no name. The restore clears all three but keeps the stored name, which gives
    // "Bob|||0".
    addEmployee(8, QStringLiteral("Bob"), QStringLiteral("1111"), QStringLiteral("99"), 1);
    // Root: a new administrator, and Bob without a name in the file.
    writeDisk(QStringLiteral("BAK.YG2"),
              transferFile(2, hex("0000 0000 07" "40 002A" "0001 E240" "416E 6E00 0000 0000 0000" "00 01 000000 D0"
                                  "0000 0000 08" "FF FFFF" "FFFF FFFF" "0000 0000 0000 0000 0000" "00 01 000000 40")));
    const QByteArray t71 = fingerTemplate(7, 1), t72 = fingerTemplate(7, 2);
    // Fingers run from 1 to 10, so the records with 0B, which is 11, and 00 are passed over and
    // the reading goes on with the next one. Of four records two succeed. Finger 1 comes last to
    // show that the bad records did not stop the file.
    writeDisk(QStringLiteral("bak.zw"), transferFile(4, hex("0000 0000 07 02") + t72 + hex("0000 0000 07 0B") + t71
                                                            + hex("0000 0000 07 00") + t71 + hex("0000 0000 07 01") + t71));
    // A folder with only the wide file.
    writeDisk(QStringLiteral("12345/bak.yg5"),
              transferFile(1, hex("0000 0000 09" "FFFF FFFF" "FFFF FFFF"
                                  "005A 006F 00EB 0000 0000 0000 0000 0000 0000 0000" "00 01 000000 40")));
    // A folder with both reads the narrow one only.
    writeDisk(QStringLiteral("123/bak.yg2"),
              transferFile(1, hex("0000 0000 0A" "FF FFFF" "FFFF FFFF" "4361 7400 0000 0000 0000" "00 01 000000 40")));
    // Employee 11 appears in this wide file alone. The row must stay missing, which shows that the
    // wide file is not read once the narrow one was read well.
    writeDisk(QStringLiteral("123/bak.yg5"),
              transferFile(1, hex("0000 0000 0B" "FFFF FFFF" "FFFF FFFF"
                                  "0044 006F 0067 0000 0000 0000 0000 0000 0000 0000" "00 01 000000 40")));

    EXPECT_TRUE(RestoreEmployeesFromFlashDisk(disk(), context));
    EXPECT_EQ(employeeRow(7), "Ann|0042|123456|1");
    EXPECT_EQ(employeeRow(8), "Bob|||0");
    EXPECT_EQ(employeeRow(9), QString::fromUtf8("Zoë|||0"));
    EXPECT_EQ(employeeRow(10), "Cat|||0");
    EXPECT_EQ(employeeRow(11), QString());
    EXPECT_EQ(templateFile(7, 2), t72);
    EXPECT_EQ(templateFile(7, 1), t71);
    // A template's file name carries the finger less one, so these are the names that fingers 11
    // and 0 would have got.
    EXPECT_FALSE(QFile::exists(app.file(QStringLiteral("Template/7_10.vtp"))));
    EXPECT_FALSE(QFile::exists(app.file(QStringLiteral("Template/7_-1.vtp"))));
    EXPECT_EQ(lines.mid(0, 6), (QStringList {root + "/BAK.YG2", "[09:05:03] Read user information...",
                                             stamped("User number:2 ; Success:2"), root + "/bak.zw",
                                             "[09:05:03] Read fingerprint template...",
                                             stamped("Fingerprint template number:4 ; Success:2")}));
    // The root is read before the device folders, and these follow by their number, 123 before
    // 12345. A folder without a template file adds no line and no notice.
    EXPECT_EQ(lines.mid(6), (QStringList {root + "/123/bak.yg2", "[09:05:03] Read user information...",
                                          stamped("User number:1 ; Success:1"), root + "/12345/bak.yg5",
                                          "[09:05:03] Read user information...", stamped("User number:1 ; Success:1")}));
    EXPECT_TRUE(notices.isEmpty());
    // One call for the whole restore, although three user files were read.
    EXPECT_EQ(employeeChecks, 1);
    EXPECT_EQ(cursorDepth, 0);
}

TEST_P(FlashEmployeeImport, AFailingNarrowFileGivesWayToTheWideOne)
{
    const QByteArray narrowUser = hex("0000 0000 07" "FF FFFF" "FFFF FFFF" "4E61 7272 6F77 0000 0000" "00 01 000000 40");
    const QByteArray wideUser = hex("0000 0000 08" "FFFF FFFF" "FFFF FFFF"
                                    "0057 0069 0064 0065 0000 0000 0000 0000 0000 0000" "00 01 000000 40");
    // The ID is 2147483648, the first that needs more than 31 bits.
    const QByteArray beyond31Bits = hex("00 8000 0000" "FF FFFF" "FFFF FFFF" "0000 0000 0000 0000 0000" "00 01 000000 40");
    const QString bad = QStringLiteral("File contents are incorrect!");
    struct Case {
        const char* what;
        QByteArray narrow;
        QString seven; // what employee 7 is afterwards
    };
    // The first file has the wrong size and is refused whole, so employee 7 does not appear. In
    // the other two his record is read before the error and stays in the database, although the
    // wide file is read afterwards.
    const Case cases[] = {
        {"a byte too many", transferFile(1, narrowUser + 'x'), QString()},
        {"fewer than the count", transferFile(2, narrowUser), "Narrow|||0"},
        {"an ID beyond 31 bits", transferFile(2, narrowUser + beyond31Bits), "Narrow|||0"},
    };
    for (const Case& c : cases) {
        // Employee 7 of the case before must not be taken for a result of this one.
        ExecSql(database.connection(), QStringLiteral("DELETE FROM Userinfo"));
        lines.clear();
        writeDisk(QStringLiteral("bak.yg2"), c.narrow);
        writeDisk(QStringLiteral("bak.yg5"), transferFile(1, wideUser));
        writeDisk(QStringLiteral("bak.zw"), transferFile(0, {}));
        RestoreEmployeesFromFlashDisk(disk(), context);
        EXPECT_EQ(employeeRow(7), c.seven) << c.what;
        EXPECT_EQ(employeeRow(8), "Wide|||0") << c.what;
        // The error of the narrow file ends neither the folder nor the restore: the wide file
        // follows with its own summary, then the templates. An empty template file is valid and
        // reports zero of zero.
        EXPECT_EQ(lines, (QStringList {root + "/bak.yg2", "[09:05:03] Read user information...", bad,
                                       root + "/bak.yg5", "[09:05:03] Read user information...",
                                       stamped("User number:1 ; Success:1"), root + "/bak.zw",
                                       "[09:05:03] Read fingerprint template...",
                                       stamped("Fingerprint template number:0 ; Success:0")}))
            << c.what;
    }
}

TEST_P(FlashEmployeeImport, WithoutAUserFileTheNoticeSaysSoAndTheLimitIsStillChecked)
{
    // A good template alone is not enough: without a user file in the root or a device folder, the
    // template file is not read either, so neither the memo nor the template folder gets anything.
    writeDisk(QStringLiteral("bak.zw"), transferFile(1, hex("0000 0000 07 01") + fingerTemplate(7, 1)));
    writeDisk(QStringLiteral("42/bak.kq"), transferFile(0, {}));
    EXPECT_FALSE(RestoreEmployeesFromFlashDisk(disk(), context));
    EXPECT_EQ(notices, QStringList {"Can not find bak.yg file in the U disk!"});
    EXPECT_TRUE(lines.isEmpty());
    EXPECT_TRUE(templateFile(7, 1).isEmpty());
    // The callback still runs once on this path, although nothing was restored and the result is
    // false.
    EXPECT_EQ(employeeChecks, 1);
}

INSTANTIATE_TEST_SUITE_P(Engines, FlashEmployeeImport, AllDbEngines(), DbEngineName);
