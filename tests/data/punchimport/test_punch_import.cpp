/*
 * Checks how the cells of an attendance workbook turn into stored punches, in two layers. The
 * first tests call the PunchCells converters directly on hand-built cells, using tables that pair
 * a cell with the value expected, or nullopt where it must not convert. The PunchImportTest tests
 * then pass whole sheets or files to PunchImport and compare the returned counts and outcome with
 * what Checkinout holds, on a database that SetUp opens for the engine under test. The last test
 * uses an SQLite database of its own and compares the file locks held before and after a refused
 * import.
 */
#include "BiffWorkbook.h"
#include "DateText.h"
#include "ProcessLocks.h"
#include "PunchCells.h"
#include "PunchImport.h"
#include "TestDatabase.h"
#include "XlsxFixture.h"

#include <QSqlError>
#include <QSqlQuery>

#include <gtest/gtest.h>

#include <optional>

namespace {

using Workbook::Cell;
using Workbook::CellType;
using Workbook::DateSystem;

// An empty cell is not the same as text(""): as a type or source it converts to a null string,
// while the empty text stays non-null.
Cell empty()
{
    return {};
}
// The value is a double, so a case can hold fractions and numbers beyond qint32, such as
// 2147483648.
Cell number(double n)
{
    Cell c;
    c.type = CellType::Number;
    c.number = n;
    return c;
}
Cell text(const QString& t)
{
    Cell c;
    c.type = CellType::Text;
    c.text = t;
    return c;
}
// Seconds count from midnight: 8 * 3600 + 30 * 60 + 15 = 30615 is 08:30:15. A null QDate with
// seconds makes a cell that holds a time alone.
Cell date(const QDate& d, int seconds = 0)
{
    Cell c;
    c.type = CellType::Date;
    c.date = d;
    c.seconds = seconds;
    return c;
}
// The value shares the number field with numeric cells, so only the type tells boolean(true) from
// number(1). A converter that looked at the number alone would take it for employee 1.
Cell boolean(bool on)
{
    Cell c;
    c.type = CellType::Bool;
    c.number = on ? 1 : 0;
    return c;
}

// Day first, so the text 03/05/2024 means 3 May in the time cases.
const QString kDateTimeFmt = QStringLiteral("dd/MM/yyyy HH:mm:ss");

// ---- Cells to values ------------------------------------------------------------------------

TEST(PunchCells, EmployeeIds)
{
    struct Case {
        Cell cell;
        std::optional<qint32> id;
    };
    // IDs run from 0 to 2147483647, the largest qint32; one more is refused, not wrapped. Text may
    // have blanks around it or leading zeros, so "0042" is 42, but anything that is not a whole
    // number is refused, as are booleans and dates.
    const Case cases[] = {
        {number(12), 12},
        {number(0), 0},
        {number(2147483647), 2147483647},
        {number(2147483648.0), std::nullopt},
        {number(-3), std::nullopt},
        {number(12.5), std::nullopt},
        {text("42"), 42},
        {text(" 42 "), 42},
        {text("0042"), 42},
        {text("42a"), std::nullopt},
        {text("4.2"), std::nullopt},
        {text(""), std::nullopt},
        {boolean(true), std::nullopt},
        {date(QDate(2024, 3, 5)), std::nullopt},
        {empty(), std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PunchCells::userId(c.cell), c.id) << c.cell.toText().toStdString();
}

TEST(PunchCells, PunchTimes)
{
    // Expected times go through DateText::wallClock because a plain local QDateTime may not exist
    // in an hour that daylight saving skips, such as 02:30 on 2024-03-31 in some zones.
    const auto t = [](int y, int mo, int d, int h, int mi, int s) {
        return std::optional<QDateTime>(DateText::wallClock(QDate(y, mo, d), QTime(h, mi, s)));
    };
    // The date system belongs to the case because a bare number names a day only together with it:
    // 43894 is 2024-03-05 from the 1904 start but 2020-03-04 from the 1900 one, 1462 days apart.
    struct Case {
        Cell cell;
        DateSystem system;
        std::optional<QDateTime> time;
    };
    // Rounding can carry over midnight: 45356.99999999 lies less than a thousandth of a second
    // before it and becomes 2024-03-06 00:00:00, as the text 23:59:59.700 does. A date cell
    // without seconds counts as midnight, whereas a text must hold both date and time, so
    // "2024-03-05" alone is refused.
    const Case cases[] = {
        {date(QDate(2024, 3, 5), 8 * 3600 + 30 * 60 + 15), DateSystem::Days1900, t(2024, 3, 5, 8, 30, 15)},
        {date(QDate(2024, 3, 5)), DateSystem::Days1900, t(2024, 3, 5, 0, 0, 0)},
        {date(QDate(), 8 * 3600), DateSystem::Days1900, std::nullopt},           // a time alone
        // Serial day numbers: 45356 is 2024-03-05 counted from 1899-12-31 (with its 1900-02-29),
        // 43894 the same day counted from 1904-01-01; fractions are rounded to whole seconds.
        {number(45356.5), DateSystem::Days1900, t(2024, 3, 5, 12, 0, 0)},
        {number(43894.5), DateSystem::Days1904, t(2024, 3, 5, 12, 0, 0)},
        {number(45356 + (8 * 3600 + 0.6) / 86400.0), DateSystem::Days1900, t(2024, 3, 5, 8, 0, 1)},
        {number(45356.99999999), DateSystem::Days1900, t(2024, 3, 6, 0, 0, 0)},
        {number(0.25), DateSystem::Days1900, std::nullopt},                    // serial 0: no day
        {number(-1), DateSystem::Days1900, std::nullopt},
        {text("2024-03-05 08:30:15"), DateSystem::Days1900, t(2024, 3, 5, 8, 30, 15)},
        {text("2024-03-05T08:30:15"), DateSystem::Days1900, t(2024, 3, 5, 8, 30, 15)},
        {text("2024-03-05 08:30"), DateSystem::Days1900, t(2024, 3, 5, 8, 30, 0)},
        {text("2024-03-05 08:30:15.5"), DateSystem::Days1900, t(2024, 3, 5, 8, 30, 16)},
        {text("2024-03-05 23:59:59.700"), DateSystem::Days1900, t(2024, 3, 6, 0, 0, 0)},
        {text("05/03/2024 08:30:15"), DateSystem::Days1900, t(2024, 3, 5, 8, 30, 15)}, // the program's format
        // Wall-clock times of a night that daylight saving skips somewhere stay as written.
        {text("2024-03-31 02:30:00"), DateSystem::Days1900, t(2024, 3, 31, 2, 30, 0)},
        {text("2024-02-30 08:00:00"), DateSystem::Days1900, std::nullopt},
        {text("2024-03-05"), DateSystem::Days1900, std::nullopt},
        {text("08:30:15"), DateSystem::Days1900, std::nullopt},
        {text("yesterday"), DateSystem::Days1900, std::nullopt},
        {text("03/05/2024 08:30:15"), DateSystem::Days1900, t(2024, 5, 3, 8, 30, 15)},
        {boolean(true), DateSystem::Days1900, std::nullopt},
        {empty(), DateSystem::Days1900, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PunchCells::checkTime(c.cell, c.system, kDateTimeFmt), c.time) << c.cell.toText().toStdString();
}

TEST(PunchCells, TypeAndSourceTexts)
{
    // The value has three distinct outcomes: nullopt for a cell that does not fit, a null string
    // for an empty cell, and an empty non-null string for empty text.
    struct Case {
        Cell cell;
        int maxLength;
        std::optional<QString> value;
    };
    // Values that are too long are refused, not cut: "Main gate 12" has 12 characters against a
    // limit of 10, and 12345678901 has 11 digits.
    const Case cases[] = {
        {text("0"), 1, QString("0")},
        {number(1), 1, QString("1")},
        {text("01"), 1, std::nullopt},
        {number(1.5), 1, std::nullopt},
        {boolean(true), 1, std::nullopt},
        {empty(), 1, QString()},
        {text(""), 1, QString("")},
        {number(1234567890), 10, QString("1234567890")},
        {number(12345678901.0), 10, std::nullopt},
        {text("Gate 2"), 10, QString("Gate 2")},
        {text("Main gate 12"), 10, std::nullopt},
    };
    for (const Case& c : cases) {
        const auto got = PunchCells::text(c.cell, c.maxLength);
        EXPECT_EQ(got, c.value) << c.cell.toText().toStdString();
        // QString's == treats null and empty as equal, so nullness needs its own comparison. The
        // condition keeps an empty optional from being dereferenced when the first expectation has
        // already failed.
        if (got && c.value) {
            EXPECT_EQ(got->isNull(), c.value->isNull()) << c.cell.toText().toStdString();
        }
    }
}

// ---- Storing on both engines ----------------------------------------------------------------

class PunchImportTest : public ::testing::TestWithParam<DbEngine>
{
protected:
    void SetUp() override
    {
        // Nothing follows this call, so a skip or fatal failure inside it needs no check here;
        // gtest then leaves out the test body.
        OpenTestDatabase(GetParam(), dir, database);
    }
    QSqlDatabase db() const { return database.connection(); }

    // Puts the heading row in front, so the first data row is row 2 of the sheet. The expected
    // totals leave the heading out.
    static Workbook::Sheet sheetOf(const QList<QList<Cell>>& dataRows)
    {
        Workbook::Sheet sheet;
        sheet.rows << QList<Cell>{text("ID"), text("Time"), text("Type"), text("Source")};
        sheet.rows << dataRows;
        return sheet;
    }
    // Type and source are QVariants so that a NULL column can be told from an empty text.
    struct Stored {
        int userId;
        QString time;
        QVariant type;
        QVariant source;
        int checked;
        bool operator==(const Stored&) const = default;
    };
    // Reads the table back in a fixed order. Times are parsed and written out again so that both
    // engines give the same text, and each NULL becomes a plain QVariant(), because a NULL from a
    // driver may carry a column type and then not compare equal.
    QList<Stored> stored() const
    {
        QList<Stored> out;
        QSqlQuery q(db());
        q.exec("SELECT Userid, CheckTime, CheckType, Sensorid, Checked FROM Checkinout ORDER BY Userid, CheckTime");
        while (q.next())
            out << Stored{q.value(0).toInt(), DateText::toDb(DateText::dateTimeFromDb(q.value(1))),
                          q.value(2).isNull() ? QVariant() : q.value(2), q.value(3).isNull() ? QVariant() : q.value(3),
                          q.value(4).toInt()};
        return out;
    }

    // Declared before the database, so it is destroyed after it: an SQLite database has its file
    // in this directory.
    TempAppDir dir;
    Database database{"punch-import-test"};
};

TEST_P(PunchImportTest, StoresTheRowsThatConvertAndCountsEveryRowRead)
{
    ExecSql(db(), "INSERT INTO Checkinout (Userid, CheckTime, CheckType, Sensorid) VALUES (7, '2024-03-05 17:00:00', '1', '3')");
    // Of the seven rows, two do not convert, one is already stored and one repeats an earlier row
    // of the sheet, which leaves three to store. None of these makes the import fail; they only
    // lower the success count.
    const auto sheet = sheetOf({
        {number(7), date(QDate(2024, 3, 5), 8 * 3600), text("0"), number(3)},
        {text("8"), text("2024-03-05 08:01:00"), number(0), text("Gate")},
        {number(9), text("not a time"), text("0"), text("1")},            // does not convert
        {number(7), date(QDate(2024, 3, 5), 17 * 3600), text("1"), text("3")}, // already stored
        {number(9), number(45356.75), empty(), empty()},                  // 2024-03-05 18:00, no type or source
        {number(8), text("2024-03-05 08:01:00"), text("1"), empty()},     // the same punch twice in the file
        {number(10), date(QDate(2024, 3, 5)), text("on"), empty()},       // type too long
    });
    const PunchImport::Result r = PunchImport::importSheet(db(), sheet, kDateTimeFmt);
    ASSERT_TRUE(r.ok()) << r.detail.toStdString();
    EXPECT_EQ(r.total, 7);
    EXPECT_EQ(r.success, 3);
    // The first of two rows for the same employee and time wins: employee 8 keeps type 0 and
    // source Gate, not the later type 1.
    const QList<Stored> expected = {
        {7, "2024-03-05 08:00:00", "0", "3", 0},
        {7, "2024-03-05 17:00:00", "1", "3", 0},
        {8, "2024-03-05 08:01:00", "0", "Gate", 0},
        {9, "2024-03-05 18:00:00", QVariant(), QVariant(), 0},
    };
    EXPECT_EQ(stored(), expected);
}

TEST_P(PunchImportTest, ReadingEndsAtTheFirstEmptyIdOrAfterRow65535)
{
    const Cell day = date(QDate(2024, 3, 5), 8 * 3600);
    struct Case {
        const char* what;
        Workbook::Sheet sheet;
        int total;
        int success;
    };
    // Employee 2 has a complete row but stands below the gap, so it is neither counted nor stored.
    QList<QList<Cell>> gap = {{number(1), day, text("0"), empty()},
                              {empty(), day, text("0"), empty()},
                              {number(2), day, text("0"), empty()}};
    QList<QList<Cell>> emptyText = {{text(""), day, text("0"), empty()}, {number(2), day, text("0"), empty()}};
    // Rows 2 to 65537 carry an ID and no time: every one read up to row 65535 counts.
    QList<QList<Cell>> longSheet(65536, QList<Cell>{number(3)});
    // The cases share one database that is not cleared between them. A new case must not reuse
    // employee 1 at this time, or its row would count as already stored.
    const Case cases[] = {
        {"no rows", sheetOf({}), 0, 0},
        {"row 2 empty", sheetOf({{empty(), day}}), 0, 0},
        {"gap row", sheetOf(gap), 1, 1},
        {"empty ID text", sheetOf(emptyText), 0, 0},
        {"longer than the limit", sheetOf(longSheet), 65534, 0},
    };
    for (const Case& c : cases) {
        const PunchImport::Result r = PunchImport::importSheet(db(), c.sheet, kDateTimeFmt);
        ASSERT_TRUE(r.ok()) << c.what << ": " << r.detail.toStdString();
        EXPECT_EQ(r.total, c.total) << c.what;
        EXPECT_EQ(r.success, c.success) << c.what;
    }
}

TEST_P(PunchImportTest, ADatabaseErrorStoresNothing)
{
    ExecSql(db(), "DROP TABLE Checkinout");
    // Row 1 of the sheet satisfies this table and row 2 breaks only the CHECK. A count of 0
    // afterwards therefore shows that the good row was not kept either. Unlike a repeated punch,
    // which is skipped, this error ends the whole import.
    ExecSql(db(), "CREATE TABLE Checkinout (Userid INTEGER NOT NULL, CheckTime VARCHAR(19) NOT NULL, CheckType VARCHAR(1), "
                  "Checked INTEGER DEFAULT 0, Sensorid VARCHAR(10) CHECK (Sensorid <> 'bad'), UNIQUE (Userid, CheckTime))");
    const auto sheet = sheetOf({
        {number(1), text("2024-03-05 08:00:00"), text("0"), text("ok")},
        {number(2), text("2024-03-05 08:00:00"), text("0"), text("bad")},
    });
    const PunchImport::Result r = PunchImport::importSheet(db(), sheet, kDateTimeFmt);
    EXPECT_EQ(r.outcome, PunchImport::Result::Outcome::DatabaseError);
    EXPECT_FALSE(r.detail.isEmpty());
    EXPECT_EQ(QueryValue(db(), "SELECT count(*) FROM Checkinout").toInt(), 0);
}

// Both kinds of workbook file, read by content whatever their names.
TEST_P(PunchImportTest, ReadsTheFirstSheetOfEitherKindOfFile)
{
    // The second record has its ID and time as text and its type as a number, yet must be stored
    // in the same form as the first.
    const QList<QVariantList> rows = {
        {"ID", "Time", "Type", "Source"},
        {5, QDateTime(QDate(2024, 3, 5), QTime(8, 0)), "0", "1"},
        {"6", "2024-03-05 09:15:00", 1, QVariant()},
    };
    BiffWorkbook xls;
    xls.addSheet("Records", rows);
    // If the second sheet were read as well, employee 99 would appear and the total would be 3.
    xls.addSheet("Other", {{"ID"}, {99, QDateTime(QDate(2024, 1, 1), QTime(8, 0)), "0", "1"}});
    ASSERT_TRUE(xls.save(dir.file("records.xlsx"))); // named wrongly on purpose
    XlsxFixture xlsx;
    xlsx.addSheet("Records", rows);
    // Both files must give the same rows, so the different date start set here must not show in
    // the stored times.
    xlsx.setDate1904(true);
    ASSERT_TRUE(xlsx.save(dir.file("records.xls")));

    for (const char* name : {"records.xlsx", "records.xls"}) {
        // Without this, the second file's punches would count as already stored and its success
        // would be 0.
        ExecSql(db(), "DELETE FROM Checkinout");
        const PunchImport::Result r = PunchImport::importFile(database, dir.file(name), kDateTimeFmt);
        ASSERT_TRUE(r.ok()) << name << ": " << r.detail.toStdString();
        EXPECT_EQ(r.total, 2) << name;
        EXPECT_EQ(r.success, 2) << name;
        const QList<Stored> expected = {
            {5, "2024-03-05 08:00:00", "0", "1", 0},
            {6, "2024-03-05 09:15:00", "1", QVariant(), 0},
        };
        EXPECT_EQ(stored(), expected) << name;
    }
}

TEST_P(PunchImportTest, AFileThatIsNoWorkbookImportsNothing)
{
    ASSERT_TRUE(dir.write("notes.xls", "ID,Time\n1,2024-03-05 08:00:00\n"));
    // A readable file with the wrong content and a path with no file both end in FileError, with
    // nothing counted.
    for (const QString& path : {dir.file("notes.xls"), dir.file("missing.xlsx")}) {
        const PunchImport::Result r = PunchImport::importFile(database, path, kDateTimeFmt);
        EXPECT_EQ(r.outcome, PunchImport::Result::Outcome::FileError) << path.toStdString();
        EXPECT_EQ(r.total, 0);
    }
    EXPECT_EQ(QueryValue(db(), "SELECT count(*) FROM Checkinout").toInt(), 0);
}

INSTANTIATE_TEST_SUITE_P(Engines, PunchImportTest, AllDbEngines(), DbEngineName);

// The database chosen by mistake in the open dialog is refused without being opened: closing a
// descriptor of it would take SQLite's locks away.
TEST(PunchImportFile, TheDatabaseItselfIsRefusedUnopened)
{
    TempAppDir dir;
    Database database("punch-import-self");
    OpenTestDatabase(DbEngine::Sqlite, dir, database);
    ExecSql(database.connection(), "INSERT INTO Dept (DeptName) VALUES ('Sales')");
    const QString file = dir.file("Chronex.db");
    const int held = PosixLocksHeldOn(file) + PosixLocksHeldOn(file + "-shm");
    // With no lock held at the start, the equal count at the end would prove nothing.
    ASSERT_GT(held, 0);
    // The two companion files are refused like the database file itself; locks are counted on the
    // -shm file as well.
    for (const QString& path : {file, file + "-wal", file + "-shm"}) {
        const PunchImport::Result r = PunchImport::importFile(database, path, kDateTimeFmt);
        EXPECT_EQ(r.outcome, PunchImport::Result::Outcome::FileError) << path.toStdString();
    }
    EXPECT_EQ(PosixLocksHeldOn(file) + PosixLocksHeldOn(file + "-shm"), held);
}

} // namespace
