#include "AttendanceFixture.h"
#include "Calendar.h"
#include "ResultCsv.h"
#include "StatRun.h"

#include <gtest/gtest.h>

using namespace fixture;

namespace {

StatPunch punch(int userid, const QDate& day, const QString& time)
{
    return StatPunch{userid, qint32(day.toJulianDay()), TimeTextSeconds(time)};
}

StatRunInput monthInput()
{
    StatRunInput in;
    in.Rules = onePeriod();
    in.Rules.Company = "Head office";
    in.FirstDay = day0();
    in.LastDay = day0().addDays(13);
    return in;
}

} // namespace

TEST(Calendar, OneRowPerDayWithRulesAndRestDays)
{
    const TBasePar r = onePeriod();
    const auto one = BuildCalendar(r, day0(), day0(), {}, DefaultWeekDayNames(), "yyyy-MM-dd");
    ASSERT_EQ(one.size(), 1u);
    EXPECT_EQ(one[0].UDate, "2024-03-04");
    EXPECT_EQ(one[0].WeekDay, "Mon");
    EXPECT_EQ(one[0].OnTime1, "09:00");
    EXPECT_EQ(one[0].OffTime1, "18:00");
    EXPECT_EQ(one[0].Worklong1, 480);
    EXPECT_FALSE(one[0].IsRestDay);

    const auto two = BuildCalendar(r, day0(), day0().addDays(13), {}, DefaultWeekDayNames(), "dd/MM/yyyy");
    ASSERT_EQ(two.size(), 14u);
    EXPECT_EQ(two[5].UDate, "09/03/2024");
    EXPECT_EQ(two[5].WeekDay, "Sat");
    EXPECT_TRUE(two[5].IsRestDay);
    EXPECT_TRUE(two[6].IsRestDay);
    EXPECT_FALSE(two[7].IsRestDay);

    EXPECT_TRUE(BuildCalendar(r, day0(), day0().addDays(-1), {}, {}, "yyyy-MM-dd").empty());
}

TEST(Calendar, HolidaysMarkEveryDayInsideThePeriod)
{
    struct Case {
        const char* name;
        int startOffset;
        int days;
        std::vector<int> restDays; // offsets inside a Monday-to-Sunday week marked as rest
    };
    const Case cases[] = {
        {"three days from two days before: the first day", -2, 3, {0, 5, 6}},
        {"begun 21 days before and still running", -21, 25, {0, 1, 2, 3, 5, 6}},
        {"begun 21 days before and over", -21, 3, {5, 6}},
        {"a holiday on a rest day stays a rest day", 5, 1, {5, 6}},
        {"zero days marks nothing", 2, 0, {5, 6}},
        {"reaching past the period", 4, 10, {4, 5, 6}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto cal = BuildCalendar(onePeriod(), day0(), day0().addDays(6),
                                       {HolidayEntry{day0().addDays(c.startOffset), c.days}}, {}, "yyyy-MM-dd");
        ASSERT_EQ(cal.size(), 7u);
        for (int i = 0; i < 7; ++i) {
            const bool expected = std::find(c.restDays.begin(), c.restDays.end(), i) != c.restDays.end();
            EXPECT_EQ(cal[size_t(i)].IsRestDay, expected) << "day " << i;
        }
    }
}

TEST(Calendar, ShortWorkDayLeavesMissingDaysWorking)
{
    TBasePar r = onePeriod();
    r.WorkDay = "NYY";
    const auto cal = BuildCalendar(r, day0(), day0().addDays(6), {}, {}, "yyyy-MM-dd");
    EXPECT_TRUE(cal[0].IsRestDay);
    for (int i = 1; i < 7; ++i)
        EXPECT_FALSE(cal[size_t(i)].IsRestDay) << i;
}

TEST(StatRun, FillsAndSortsTheResultTables)
{
    StatRunInput in = monthInput();
    in.Employees = {{3, "c", "beta"}, {1, "a", "Beta"}, {2, "b", "alpha"}, {4, "d", ""}};
    const QDate tue = day0().addDays(1);
    in.Punches = {punch(1, tue, "18:00"), punch(1, tue, "09:00"), punch(4, day0(), "08:58"),
                  punch(4, day0(), "18:45"), punch(1, day0().addDays(14), "09:00"), punch(9, tue, "09:00")};
    std::vector<int> progressed;
    const StatRunResult res = RunStatistics(in, [&](int index, int count, const StatEmployee& e) {
        EXPECT_EQ(count, 4);
        EXPECT_EQ(index, int(progressed.size()));
        progressed.push_back(e.Userid);
    });
    EXPECT_EQ(progressed, (std::vector<int>{3, 1, 2, 4}));

    // The punch list keeps the order of placement: employee by employee, in time order.
    ASSERT_EQ(res.Records.size(), 4u);
    EXPECT_EQ(res.Records[0].Ucode, 1);
    EXPECT_EQ(res.Records[0].Checktime.toString(), "2024-03-05 09:00:00");
    EXPECT_EQ(res.Records[1].Checktime.toString(), "2024-03-05 18:00:00");
    EXPECT_EQ(res.Records[1].Udept, "Beta");
    EXPECT_EQ(res.Records[2].Udept, "Head office");
    EXPECT_EQ(res.Records[2].Lsh, 3);

    ASSERT_EQ(res.Stats.size(), 4u);
    const int order[] = {2, 1, 3, 4};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(res.Stats[size_t(i)].Ucode, order[i]) << i;
    EXPECT_EQ(res.Stats[3].Udept, "Head office");
    EXPECT_DOUBLE_EQ(res.Stats[3].Overtime, 0.75); // 45 minutes
    EXPECT_DOUBLE_EQ(res.Stats[3].MustTime, 10);
    EXPECT_DOUBLE_EQ(res.Stats[3].ActualTime, 1);
    EXPECT_DOUBLE_EQ(res.Stats[3].Absenttime, 9);
    EXPECT_DOUBLE_EQ(res.Stats[3].Worktime, 8.75);

    ASSERT_EQ(res.Days.size(), 4u * 14u);
    for (size_t i = 0; i < res.Days.size(); ++i) {
        EXPECT_EQ(res.Days[i].UCode, order[i / 14]) << i;
        EXPECT_EQ(res.Days[i].Day, day0().addDays(qint64(i % 14))) << i;
    }
    const MemUClass& tueOf1 = res.Days[14 + 1];
    EXPECT_EQ(tueOf1.UCode, 1);
    EXPECT_EQ(tueOf1.TimeTable1.toString(), "09:00-18:00");
    EXPECT_EQ(tueOf1.WeekDay, "Tue");
    EXPECT_DOUBLE_EQ(tueOf1.WorkTime, 8);

    ASSERT_EQ(res.LastEmployeeDays.size(), 14u);
    EXPECT_EQ(res.LastEmployeeDays[0].UCode, 4);
    EXPECT_EQ(res.Calendar.size(), 14u);
}

TEST(StatRun, ListsAndAppliesOverlappingLeave)
{
    StatRunInput in = monthInput();
    in.Employees = {{1, "a", "Dept"}};
    LeaveEntry before = leave(at(day0().addDays(-1), "09:00"), at(day0().addDays(1), "18:00"), 1);
    before.Whys = "flu, \"bad\"";
    LeaveEntry endsAtStart = leave(QDateTime(day0().addDays(-1), QTime(9, 0), Qt::UTC),
                                   QDateTime(day0(), QTime(0, 1), Qt::UTC), 2);
    LeaveEntry noType = leave(at(day0().addDays(7), "09:00"), at(day0().addDays(7), "18:00"), 9);
    LeaveEntry weekend = leave(at(day0().addDays(5), "09:00"), at(day0().addDays(6), "18:00"), 0);
    LeaveEntry otherEmployee = before;
    otherEmployee.Userid = 2;
    in.Leaves = {noType, before, endsAtStart, weekend, otherEmployee};

    const StatRunResult res = RunStatistics(in);
    ASSERT_EQ(res.Leaves.size(), 3u);
    // Ordered by the leave's begin.
    EXPECT_EQ(res.Leaves[0].Begintime, "2024-03-03 09:00:00");
    EXPECT_EQ(res.Leaves[0].Abnorshow, "Leave");
    EXPECT_EQ(res.Leaves[0].Remark, "flu, \"bad\"");
    EXPECT_EQ(res.Leaves[1].Abnorshow, "Business Leave");
    EXPECT_EQ(res.Leaves[2].Abnorshow, "");
    EXPECT_EQ(res.Leaves[2].Endtime, "2024-03-11 18:00:00");

    // Monday is an inner day of the leave, Tuesday its last day; rest days get no leave.
    EXPECT_DOUBLE_EQ(res.Days[0].LeaveTime, 8);
    EXPECT_DOUBLE_EQ(res.Days[1].LeaveTime, 8);
    EXPECT_DOUBLE_EQ(res.Days[5].LeaveTime, 0);
    EXPECT_DOUBLE_EQ(res.Days[7].QJTime, 8);
    EXPECT_EQ(res.Days[7].LeaveClass, "");
    ASSERT_EQ(res.Stats.size(), 1u);
    EXPECT_DOUBLE_EQ(res.Stats[0].LeaveTime, 24);
    EXPECT_DOUBLE_EQ(res.Stats[0].Busyleave, 0);
    EXPECT_DOUBLE_EQ(res.Stats[0].Absenttime, 7);
}

TEST(StatRun, DutyTimesAreJudgedInHoursAndMinutes)
{
    // A rule time stored with seconds is judged as the day row shows it.
    StatRunInput in = monthInput();
    in.Rules.Intime1 = "09:00:40";
    in.LastDay = in.FirstDay;
    in.Employees = {{1, "a", ""}};
    in.Punches = {punch(1, day0(), "08:55"), punch(1, day0(), "09:30:20")};
    const StatRunResult res = RunStatistics(in);
    ASSERT_EQ(res.Days.size(), 1u);
    EXPECT_EQ(res.Days[0].OnTime1, "09:00");
    EXPECT_EQ(res.Days[0].CheckTime2.text(), "09:30"); // more than 30 minutes after 09:00
}

TEST(StatRun, ReversedPeriodGivesNothing)
{
    StatRunInput in = monthInput();
    in.LastDay = in.FirstDay.addDays(-1);
    in.Employees = {{1, "a", ""}};
    const StatRunResult res = RunStatistics(in);
    EXPECT_TRUE(res.Days.empty());
    EXPECT_TRUE(res.Stats.empty());
}

TEST(StatRun, ADayLengthOfZeroIsReadAs480)
{
    StatRunInput in = monthInput();
    in.Rules.WorkDayLong = 0;
    in.LastDay = in.FirstDay;
    in.Employees = {{1, "a", ""}};
    const StatRunResult res = RunStatistics(in);
    ASSERT_EQ(res.Days.size(), 1u);
    EXPECT_DOUBLE_EQ(res.Days[0].AbsentDays, 1);
}

TEST(ResultCsv, WritesTitleAndRowsQuotingWhereNeeded)
{
    EXPECT_EQ(ResultCsv::quote("plain"), "plain");
    EXPECT_EQ(ResultCsv::quote("a,b"), "\"a,b\"");
    EXPECT_EQ(ResultCsv::quote("say \"hi\""), "\"say \"\"hi\"\"\"");
    EXPECT_EQ(ResultCsv::quote("two\nlines"), "\"two\nlines\"");
    EXPECT_EQ(ResultCsv::number(7.82), "7.82");
    EXPECT_EQ(ResultCsv::number(3.75 + 4 - 0.33), "7.42");
    EXPECT_EQ(ResultCsv::number(-0.0), "0");
    EXPECT_EQ(ResultCsv::number(0.875), "0.875");

    StatRunResult res;
    MemAbnor a;
    a.Udept = "Sales, east";
    a.Ucode = 7;
    a.Uname = "Ann";
    a.Begintime = "2024-03-04 08:00:00";
    a.Endtime = "2024-03-04 17:00:00";
    a.Abnorshow = "Leave";
    a.Remark = "a \"b\"";
    res.Leaves.push_back(a);
    const QStringList lines = ResultCsv::lines(4, res, {"D", "N", "Na", "B", "E", "T", "R"});
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[0], "D,N,Na,B,E,T,R");
    EXPECT_EQ(lines[1], "\"Sales, east\",7,Ann,2024-03-04 08:00:00,2024-03-04 17:00:00,Leave,\"a \"\"b\"\"\"");
    EXPECT_EQ(ResultCsv::lines(1, res, {}).size(), 1);
    EXPECT_EQ(ResultCsv::lines(2, res, {}).at(0).count(QLatin1Char(',')), 13);
}

TEST(ResultCsv, TextThatASpreadsheetWouldRunIsWrittenAsText)
{
    const std::pair<const char*, const char*> cases[] = {
        {"=HYPERLINK(\"http://x\",\"y\")", "\"'=HYPERLINK(\"\"http://x\"\",\"\"y\"\")\""},
        {"=1+2", "'=1+2"},
        {"+1+2", "'+1+2"},
        {"-2+3", "'-2+3"},
        {"@SUM(A1)", "'@SUM(A1)"},
        {"\t=1", "'\t=1"},
        {"\r=1", "\"'\r=1\""},
        {"-", "'-"},
        // Numbers stay numbers, and a sign inside a text is harmless.
        {"-7.5", "-7.5"},
        {"+3", "+3"},
        {"-1e5", "-1e5"},
        {"a=b", "a=b"},
        {"Ann-Marie", "Ann-Marie"},
    };
    for (const auto& [value, written] : cases)
        EXPECT_EQ(ResultCsv::quote(QString::fromUtf8(value)), QString::fromUtf8(written)) << value;

    StatRunResult res;
    MemAbnor a;
    a.Uname = "=cmd|' /C calc'!A0";
    a.Ucode = -3;
    res.Leaves.push_back(a);
    EXPECT_EQ(ResultCsv::lines(4, res, {"D", "N", "Na", "B", "E", "T", "R"}).at(1),
              QStringLiteral(",-3,'=cmd|' /C calc'!A0,,,,"));
}

TEST(StatRun, EmployeesSharingAnIdInterleaveTheirDaysByDate)
{
    StatRunInput in = monthInput();
    in.LastDay = in.FirstDay.addDays(1);
    in.Employees = {{5, "first", "Dept"}, {5, "second", "dept"}, {2, "other", "Dept"}};
    const StatRunResult res = RunStatistics(in);
    ASSERT_EQ(res.Days.size(), 6u);
    const char* names[] = {"other", "other", "first", "second", "first", "second"};
    for (size_t i = 0; i < 6; ++i)
        EXPECT_EQ(res.Days[i].UName, names[i]) << i;
    EXPECT_EQ(res.Days[3].Day, day0());
    EXPECT_EQ(res.Stats[1].Uname, "first");
    EXPECT_EQ(res.Stats[2].Uname, "second");
}

TEST(MemTables, SortOrders)
{
    std::vector<MemAbnor> leaves(4);
    const char* depts[] = {"b", "A", "a", "A"};
    const int codes[] = {1, 9, 3, 9};
    const qint64 begins[] = {5, 7, 1, 2};
    for (size_t i = 0; i < 4; ++i) {
        leaves[i].Lsh = int(i + 1);
        leaves[i].Udept = depts[i];
        leaves[i].Ucode = codes[i];
        leaves[i].BeginKey = begins[i];
    }
    SortMemAbnor(leaves);
    const int lsh[] = {3, 4, 2, 1};
    for (size_t i = 0; i < 4; ++i)
        EXPECT_EQ(leaves[i].Lsh, lsh[i]) << i;

    std::vector<MemStat> stats(3);
    const char* statDepts[] = {"Zeta", "alpha", "Alpha"};
    const int statCodes[] = {1, 2, 2};
    for (size_t i = 0; i < 3; ++i) {
        stats[i].Lsh = int(i + 1);
        stats[i].Udept = statDepts[i];
        stats[i].Ucode = statCodes[i];
    }
    SortMemStat(stats);
    EXPECT_EQ(stats[0].Lsh, 2); // equal keys keep their order
    EXPECT_EQ(stats[1].Lsh, 3);
    EXPECT_EQ(stats[2].Lsh, 1);
}
