/*
 * Checks the attendance rules and their settings page without a database. Rules are turned into
 * page texts by FillRulesPage; on the way back PrepareRulesSave completes the page, checks it and
 * yields a row, which CopySavedRules then merges into the rules held in memory. The shift count
 * and the parsing of time texts are tested on their own, as is the key filter of the time fields.
 */
#include "AttendanceRules.h"
#include "RulesPage.h"

#include <gtest/gtest.h>

TEST(AttendanceRules, ShiftCountFromTheTimeTexts)
{
    struct Case { const char* in1; const char* out1; const char* in2; const char* out2; int expected; };
    // A missing first off-duty time still counts as two periods, but any other gap in a started
    // second period gives 0 rather than falling back to 1.
    const Case cases[] = {
        {"08:00", "12:00", "", "", 1},
        {"08:00", "12:00", "13:00", "17:00", 2},
        {"", "12:00", "13:00", "17:00", 0},
        {"08:00", "", "13:00", "17:00", 2},
        {"08:00", "12:00", "13:00", "", 0},
        {"08:00", "", "", "", 0},
        {"", "", "", "", 0},
    };
    for (const Case& c : cases) {
        TBasePar r;
        r.Intime1 = c.in1;
        r.OutTime1 = c.out1;
        r.Intime2 = c.in2;
        r.Outtime2 = c.out2;
        EXPECT_EQ(GetShiftCount(r), c.expected) << c.in1 << " " << c.out1 << " " << c.in2 << " " << c.out2;
    }
}

TEST(AttendanceRules, NormalizeTimeTextKeepsValidTimesAsTyped)
{
    struct Case { const char* text; const char* expected; };
    // Outer blanks are trimmed but nothing is padded, so " 8:30 " becomes "8:30". A rejected text
    // comes back empty, just like a blank field, and a blank inside the time, as in "08 :30", is
    // enough to reject it.
    const Case cases[] = {
        {"08:30", "08:30"}, {" 8:30 ", "8:30"}, {"23:59", "23:59"}, {"08:30:15", "08:30:15"},
        {"24:00", ""}, {"12:60", ""}, {"  :  ", ""}, {":", ""}, {"", ""}, {"8", ""}, {"ab:cd", ""},
        {"08:3", "08:3"}, {"08 :30", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(NormalizeTimeText(c.text), c.expected) << "'" << c.text << "'";
    EXPECT_EQ(TimeTextSeconds("8:30"), 8 * 3600 + 30 * 60);
    EXPECT_EQ(TimeTextSeconds("08:30:15"), 8 * 3600 + 30 * 60 + 15);
    // An empty text needs a value outside the day, since 0 seconds is midnight.
    EXPECT_EQ(TimeTextSeconds(""), -1);
}

TEST(RulesPage, FillsFromTheRules)
{
    TBasePar r;
    r.WorkDay = "YNY"; // shorter than a week
    r.Intime1 = "08:00";
    r.Worklong1 = 240;
    r.WorkDayLong = 450;
    r.IsOT2 = true;
    r.NoClockout = true;
    RulesPage page;
    FillRulesPage(page, r);
    // Days beyond the end of the text count as unchecked: "YNY" fills three boxes and the other
    // four are false.
    EXPECT_EQ(page.CheckBox, (std::array<bool, 7>{true, false, true, false, false, false, false}));
    EXPECT_EQ(page.T_intime1, "08:00");
    EXPECT_EQ(page.T_outtime1, "");
    EXPECT_EQ(page.T_worklong1, "240");
    EXPECT_EQ(page.T_worklong2, "0");
    EXPECT_EQ(page.C_Daylong, "450");
    // CB_Rest shows IsOT2, while CB_Off belongs to IsOT1, which was not set here.
    EXPECT_TRUE(page.CB_Rest);
    EXPECT_TRUE(page.CB_Noout);
    EXPECT_FALSE(page.CB_Off);
}

TEST(RulesPage, SaveCompletesEmptyFieldsAndBuildsTheRow)
{
    // The day length is followed through three places that may differ: the page text after the
    // save check, the row to be stored and the rules in memory.
    struct Case {
        const char* name;
        QString dayLong;
        QString shownDayLong;
        int storedDayLong;
        int memoryDayLong;
    };
    // An empty field or a plain "0" is replaced on the page itself. "00" stays as typed and
    // becomes 0 in the row; only CopySavedRules turns that 0 into 480.
    const Case cases[] = {
        {"zero day length", "0", "480", 480, 480},
        {"empty day length", "", "480", 480, 480},
        {"\"00\" is stored as 0 and read as 480", "00", "00", 0, 480},
        {"a day length as typed", "450", "450", 450, 450},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RulesPage page;
        page.C_Daylong = c.dayLong;
        page.C_Latetime.clear();
        page.T_worklong2.clear();
        page.CheckBox.fill(false);
        page.T_intime1 = "08:00";
        page.T_outtime1 = "17:00";
        // Separator and blanks without digits must count as no time, otherwise the second period
        // would look started.
        page.T_intime2 = "  :  ";
        page.CB_Off = true;
        // Changes the page as well as returning the row, which is why both are checked below.
        const RulesSaveCheck check = PrepareRulesSave(page);
        ASSERT_EQ(check.status, RulesSaveCheck::Status::Ready);
        EXPECT_EQ(page.C_Daylong, c.shownDayLong);
        EXPECT_EQ(page.C_Latetime, "0");
        EXPECT_EQ(page.T_worklong2, "0");
        EXPECT_EQ(check.row.WorkDayLong, c.storedDayLong);
        EXPECT_EQ(check.row.LateTime, 0);
        EXPECT_EQ(check.row.WorkDay, "NNNNNNN");
        EXPECT_EQ(check.row.Intime2, "");
        EXPECT_TRUE(check.row.IsOT1);

        // Company is not part of the page, so copying the row must leave it alone.
        TBasePar memory;
        memory.Company = "Head office";
        CopySavedRules(memory, check.row);
        EXPECT_EQ(memory.WorkDayLong, c.memoryDayLong);
        EXPECT_EQ(memory.ShiftCount, 1);
        EXPECT_EQ(memory.Company, "Head office");
    }
}

TEST(RulesPage, SaveRefusals)
{
    // Two fields are bad, but only one is reported: the early time "1a", not the overtime "x".
    RulesPage notANumber;
    notANumber.C_Earlytime = "1a";
    notANumber.C_Overtime = "x";
    RulesSaveCheck check = PrepareRulesSave(notANumber);
    EXPECT_EQ(check.status, RulesSaveCheck::Status::NotANumber);
    EXPECT_EQ(check.badNumber, "1a");
    EXPECT_EQ(NotANumberText(check.badNumber), "'1a' is not a valid integer value");

    // GetShiftCount gives 2 for these times, yet saving refuses them: two periods need the first
    // off-duty time.
    RulesPage noFirstOff;
    noFirstOff.T_intime1 = "08:00";
    noFirstOff.T_intime2 = "13:00";
    noFirstOff.T_outtime2 = "17:00";
    EXPECT_EQ(PrepareRulesSave(noFirstOff).status, RulesSaveCheck::Status::Refused);

    // Filling in just this field makes the same page acceptable, so its absence was the sole
    // reason for the refusal.
    noFirstOff.T_outtime1 = "12:00";
    check = PrepareRulesSave(noFirstOff);
    EXPECT_EQ(check.status, RulesSaveCheck::Status::Ready);
    EXPECT_EQ(check.row.ShiftCount, 2);
}

TEST(RulesPage, TimeFieldKeys)
{
    QString text = "08:30";
    // Backspace empties the whole field instead of removing one character.
    EXPECT_TRUE(FilterTimeFieldKey(QChar(0x08), text));
    EXPECT_EQ(text, "");
    text = "08:30";
    EXPECT_FALSE(FilterTimeFieldKey(QLatin1Char('a'), text));
    EXPECT_FALSE(FilterTimeFieldKey(QLatin1Char(':'), text));
    // An accepted digit leaves the text as it is; the filter only answers whether the key may
    // pass.
    EXPECT_TRUE(FilterTimeFieldKey(QLatin1Char('7'), text));
    EXPECT_EQ(text, "08:30");
}
