#include "DateText.h"
#include "DateTimeFormats.h"
#include "ProgressLine.h"
#include "SafeFormat.h"

#include <gtest/gtest.h>

namespace {

TEST(SafeFormat, FillsPlaceholdersInOrderAndNothingElse)
{
    struct Case {
        const char* pattern;
        QStringList values;
        const char* expected;
    };
    // With too few values the leftover placeholder stays as written, so {"one"} leaves the second
    // %s in place. Forms such as %n, %x and %08d use up no value, and %% becomes a single percent
    // sign.
    const Case cases[] = {
        {"%s records of %d", {"25", "100"}, "25 records of 100"},
        {"100%% done", {}, "100% done"},
        {"%n %x %08d", {"1"}, "%n %x %08d"},
        {"%s and %s", {"one"}, "one and %s"},
        {"%s", {"%s%d"}, "%s%d"}, // a value is never read as a pattern
        {"trailing %", {"v"}, "trailing %"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SafeFormat(QString::fromUtf8(c.pattern), c.values), QString::fromUtf8(c.expected)) << c.pattern;
    EXPECT_EQ(FormatText("%s: %d", "Total", 42), "Total: 42");
}

TEST(DateTimeFormats, BuiltFromTheShortDateFormat)
{
    struct Case {
        const char* format;
        const char* separator;
        const char* expected;
    };
    // Day and month grow to two digits and the year to four, while their order and the separator
    // stay: d.M.yyyy turns into dd.MM.yyyy.
    const Case cases[] = {
        {"M/d/yy", "/", "MM/dd/yyyy"},
        {"d.M.yyyy", ".", "dd.MM.yyyy"},
        {"yyyy/MM/dd", "/", "yyyy/MM/dd"},
        {"yyyy-MM-dd", "-", "yyyy-MM-dd"},
        {"dd/MM/yy", "/", "dd/MM/yyyy"},
        {"yy-M-d", "-", "yyyy-MM-dd"},
    };
    for (const Case& c : cases) {
        const DateTimeFormats f = BuildDateTimeFormats(c.format, c.separator);
        EXPECT_EQ(f.dateFmt, QString::fromLatin1(c.expected)) << c.format;
        EXPECT_EQ(f.timeFmt, "HH:mm:ss");
        EXPECT_EQ(f.dateTimeFmt, f.dateFmt + " HH:mm:ss");
    }
}

TEST(DateText, OneTextFormForTheDatabase)
{
    const QDateTime t = DateText::wallClock(QDate(2024, 3, 5), QTime(8, 7, 6));
    EXPECT_EQ(DateText::toDb(t), "2024-03-05 08:07:06");
    char bytes[19];
    ASSERT_EQ(DateText::toDb(t, bytes), 19);
    EXPECT_EQ(QByteArray(bytes, 19), "2024-03-05 08:07:06");
    EXPECT_EQ(DateText::toDb(QDateTime(), bytes), 0);
    EXPECT_EQ(DateText::toDb(QDate(2024, 3, 5)), "2024-03-05");
    EXPECT_EQ(DateText::dayStart(QDate(2024, 12, 31)), "2024-12-31 00:00:00");
    EXPECT_EQ(DateText::dayEnd(QDate(2024, 12, 31)), "2024-12-31 23:59:59");
    EXPECT_EQ(DateText::dateTimeFromDb(QVariant("2024-03-05 08:07:06")), t);
    EXPECT_EQ(DateText::dateTimeFromDb(QVariant("2024-03-05T08:07:06.000")), t);
    EXPECT_EQ(DateText::dateTimeFromDb(QVariant(QDateTime(QDate(2024, 3, 5), QTime(8, 7, 6)))), t);
    EXPECT_FALSE(DateText::dateTimeFromDb(QVariant("yesterday")).isValid());
    EXPECT_FALSE(DateText::dateTimeFromDb(QVariant()).isValid());
    EXPECT_EQ(DateText::dateFromDb(QVariant("2024-03-05")), QDate(2024, 3, 5));
}

TEST(DateText, WallClockArithmeticIgnoresDaylightSaving)
{
    // 2024-03-31 is a daylight-saving change in much of Europe: an hour must stay an hour.
    const QDateTime start = DateText::wallClock(QDate(2024, 3, 31), QTime(1, 30));
    EXPECT_EQ(DateText::toDb(start.addSecs(3600)), "2024-03-31 02:30:00");
    // This overload takes seconds since midnight: 2 * 3600 + 30 * 60 = 9000 is 02:30, a time that
    // clocks in central Europe skip on this date.
    EXPECT_EQ(DateText::toDb(DateText::wallClock(QDate(2024, 3, 31), 2 * 3600 + 30 * 60)), "2024-03-31 02:30:00");
}

TEST(ProgressLine, TimeInBracketsDirectlyBeforeTheText)
{
    EXPECT_EQ(ProgressLine(QTime(7, 5, 3), "Done"), "[07:05:03]Done");
}

} // namespace

namespace {

TEST(DateTimeFormats, TheSystemFormatsAlwaysGiveTenCharacterDates)
{
    for (const char* name : {"C", "en_US", "de_DE", "en_GB", "zh_CN", "cs_CZ", "ja_JP"}) {
        const DateTimeFormats f = BuildLocaleDateTimeFormats(QLocale(QString::fromLatin1(name)));
        // Single-digit days and months reveal a format without padding. Two digits, two digits,
        // four digits and two separators make 10.
        for (const QDate d : {QDate(2024, 1, 1), QDate(2024, 3, 5), QDate(2024, 12, 31)})
            EXPECT_EQ(d.toString(f.dateFmt).size(), 10) << name << " " << f.dateFmt.toStdString();
    }
    EXPECT_EQ(BuildLocaleDateTimeFormats(QLocale::c()).dateFmt, "yyyy-MM-dd");
}

} // namespace
