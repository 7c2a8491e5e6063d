#include "AttendanceFixture.h"
#include "Calendar.h"
#include "ResultCsv.h"
#include "StatRun.h"
#include "DateText.h"

#include <QBuffer>

#include <algorithm>
#include <numeric>
#include <random>

#include <gtest/gtest.h>

using namespace fixture;

namespace {

// The day travels as a Julian day number and the time separately, so a punch carries no time zone.
StatPunch punch(int userid, const QDate& day, const QString& time)
{
    return StatPunch{userid, qint32(day.toJulianDay()), TimeTextSeconds(time)};
}

// The period runs from Monday 4 March to Sunday 17 March 2024: 14 days, of which four are weekend
// rest days and ten are due. The company name is set because it stands in as the department of an
// employee who has none.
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
    EXPECT_EQ(one[0].WeekDay, "Mon.");
    EXPECT_EQ(one[0].OnTime1, "09:00");
    EXPECT_EQ(one[0].OffTime1, "18:00");
    EXPECT_EQ(one[0].Worklong1, 480);
    EXPECT_FALSE(one[0].IsRestDay);

    const auto two = BuildCalendar(r, day0(), day0().addDays(13), {}, DefaultWeekDayNames(), "dd/MM/yyyy");
    ASSERT_EQ(two.size(), 14u);
    EXPECT_EQ(two[5].UDate, "09/03/2024");
    EXPECT_EQ(two[5].WeekDay, "Sat.");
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
    // A holiday covers its start day and the days - 1 days after it. Start -2 with 3 days covers
    // -2, -1 and 0, so just Monday is marked; start -21 with 25 days reaches offset 3, Thursday.
    // Offsets 5 and 6 are in each list because the weekend rests anyway.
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
        // The calendar starts on the Monday and has one row per day, so an index into it equals an
        // offset in restDays.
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
    // The letters stand for the days from Monday on, and N marks a rest day. Thursday to Sunday
    // have no letter and count as working, so even the weekend is not a rest day here.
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
    EXPECT_EQ(tueOf1.WeekDay, "Tue.");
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
    // This leave ends one minute into the first day and is not listed, nor is the leave of
    // employee 2, who is not in the run. Three of the five remain.
    LeaveEntry endsAtStart = leave(QDateTime(day0().addDays(-1), QTime(9, 0), Qt::UTC),
                                   QDateTime(day0(), QTime(0, 1), Qt::UTC), 2);
    LeaveEntry noType = leave(at(day0().addDays(7), "09:00"), at(day0().addDays(7), "18:00"), 9);
    // The weekend leave is listed, but it adds no hours because both its days are rest days. That
    // is why Busyleave stays 0 below.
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
    // Three working days of leave, Monday, Tuesday and the Monday after, give 3 * 8 = 24 hours and
    // bring the ten absent days down to 7.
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
    // 09:30:20 is 30 minutes 20 seconds after 09:00 but just 29 minutes 40 seconds after 09:00:40.
    // It becomes the second punch only if the seconds of the rule time are dropped first.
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
    // The zero is set after monthInput has finished the rules, so RunStatistics itself meets it.
    // Dividing by 480 makes the missed 480 minutes exactly one absent day.
    in.Rules.WorkDayLong = 0;
    in.LastDay = in.FirstDay;
    in.Employees = {{1, "a", ""}};
    const StatRunResult res = RunStatistics(in);
    ASSERT_EQ(res.Days.size(), 1u);
    EXPECT_DOUBLE_EQ(res.Days[0].AbsentDays, 1);
}

// The files are streamed straight from the tables; their bytes must be the lines, each ended
// by CR LF, in UTF-8, whatever the texts hold.
TEST(ResultCsv, StreamedFilesHoldExactlyTheLines)
{
    StatRunResult r;
    const QString awkward[] = {"plain", "a,b", "say \"hi\"", "two\r\nlines", QString::fromUtf8("部门 Ä"),
                               QString::fromUtf8("emoji \xF0\x9F\x98\x80"), QString(QChar(0xD800)) + "lone", "",
                               "a long plain text of many characters", "a long plain text, with a comma far in",
                               "0123456789abcdef\"quoted", "sixteen letters!\nthen a line",
                               QString::fromUtf8("plain ASCII first, then Ä later on")};
    for (const QString& text : awkward) {
        MemAbnor l;
        l.Udept = text;
        l.Ucode = 12;
        l.Uname = text + text;
        l.Remark = text;
        r.Leaves.push_back(l);
        r.Leaves.push_back(l); // the same texts on the next row again
        MemUClass d;
        d.UDept = text;
        d.TimeTable1.assign("09:00-18:00");
        d.LateTime = 7;
        d.AbsentTime = 3.75 + 4 - 0.33;
        d.WorkTime = -0.0;
        d.LeaveTime = 0.875;
        r.Days.push_back(d);
        r.Days.push_back(d);
        MemRecord rec;
        rec.Uname = text;
        rec.Checktime.assign("2024-03-05 08:00:00");
        r.Records.push_back(rec);
    }
    r.Stats.resize(3);
    r.Stats[1].Worktime = 123456.25;
    for (int file = 1; file <= 4; ++file) {
        QBuffer out;
        out.open(QIODevice::WriteOnly);
        std::vector<int> rows;
        ASSERT_TRUE(ResultCsv::write(out, file, r, {"A", "B,C"}, [&](int row, int) { rows.push_back(row); }));
        const QByteArray expected = (ResultCsv::lines(file, r, {"A", "B,C"}).join("\r\n") + "\r\n").toUtf8();
        qsizetype at = 0;
        while (at < expected.size() && at < out.data().size() && expected[at] == out.data()[at])
            ++at;
        EXPECT_EQ(out.data(), expected) << "file " << file << ", first difference at byte " << at << ": "
                                        << out.data().mid(at, 12).toHex().toStdString() << " against "
                                        << expected.mid(at, 12).toHex().toStdString();
        EXPECT_EQ(rows.size(), size_t(ResultCsv::lines(file, r, {}).size())) << file; // 0, then one per row
    }
}

TEST(ResultCsv, NumbersKeepTheirFifteenDigitForm)
{
    // Whole numbers, hundredths (written by hand) and the rest, around the edges of each form.
    for (double v : {7.82, 7.42, 0.875, 1.0 / 3, 2.0 / 3 * 100, 1e-5, 123456789.25, -4.5, 5000.0, 0.01 * 7, 1e20,
                     0.07, 0.1 + 0.2, -0.25, 99.99, 0.05, -7.05, 12.3, 0.015, 1e-3, 1234567890123.45, 9999999999999.99,
                     10000000000000.5, 999999999999999.0, 1e15, -1e15 - 2, 0.01, 0.99, -0.01})
        EXPECT_EQ(ResultCsv::number(v), QString::number(v, 'g', 15)) << v;
}

TEST(ResultCsv, WritesTitleAndRowsQuotingWhereNeeded)
{
    EXPECT_EQ(ResultCsv::quote("plain"), "plain");
    EXPECT_EQ(ResultCsv::quote("a,b"), "\"a,b\"");
    EXPECT_EQ(ResultCsv::quote("say \"hi\""), "\"say \"\"hi\"\"\"");
    EXPECT_EQ(ResultCsv::quote("two\nlines"), "\"two\nlines\"");
    EXPECT_EQ(ResultCsv::number(7.82), "7.82");
    // The sum carries a binary rounding error, which must not show up as a tail of digits; a
    // negative zero must lose its sign as well.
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
    // The title line is written even when the table has no rows and no titles are given. Its
    // column count does not depend on the titles: 13 commas mean 14 columns.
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

    // The files written as a stream say the same, also for a text repeated from row to row.
    StatRunResult res;
    MemAbnor a;
    a.Uname = "=cmd|' /C calc'!A0";
    a.Ucode = -3;
    res.Leaves.push_back(a);
    res.Leaves.push_back(a);
    const QStringList titles {"D", "N", "Na", "B", "E", "T", "R"};
    EXPECT_EQ(ResultCsv::lines(4, res, titles).at(1), QStringLiteral(",-3,'=cmd|' /C calc'!A0,,,,"));
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    ASSERT_TRUE(ResultCsv::write(out, 4, res, titles));
    EXPECT_EQ(out.data(), QByteArray("D,N,Na,B,E,T,R\r\n,-3,'=cmd|' /C calc'!A0,,,,\r\n,-3,'=cmd|' /C calc'!A0,,,,\r\n"));
}

TEST(StatRun, EmployeesSharingAnIdInterleaveTheirDaysByDate)
{
    StatRunInput in = monthInput();
    in.LastDay = in.FirstDay.addDays(1);
    in.Employees = {{5, "first", "Dept"}, {5, "second", "dept"}, {2, "other", "Dept"}};
    const StatRunResult res = RunStatistics(in);
    ASSERT_EQ(res.Days.size(), 6u);
    // The days of id 5 are ordered by date before the two people are told apart, so first and
    // second alternate. Where id and date are equal, the input order decides; Dept and dept count
    // as one department.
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
    // Department without case comes first, then the code, then BeginKey. Rows 2 and 4 share A and
    // 9, so begin 2 puts row 4 before row 2, and b comes last in spite of its low code.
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

// Employees are worked out on several threads; the tables must be exactly those of one thread.
TEST(StatRun, SeveralThreadsGiveTheTablesOfOne)
{
    std::mt19937 random(20240304);
    const auto pick = [&](int from, int to) { return std::uniform_int_distribution<int>(from, to)(random); };
    StatRunInput in = monthInput();
    in.Rules = twoPeriods();
    in.Rules.Company = "Head office";
    in.Holidays = {HolidayEntry{day0().addDays(2), 1}};
    const QStringList depts = {"Sales", "sales", "Works", "", "Stores"};
    for (int id = 1; id <= 400; ++id) {
        in.Employees.push_back({id, QStringLiteral("Employee %1").arg(id), depts.at(id % depts.size())});
        for (int d = -1; d <= 14; ++d) {
            const int punches = pick(0, 5);
            for (int p = 0; p < punches; ++p)
                in.Punches.push_back(StatPunch{id, qint32(day0().addDays(d).toJulianDay()), pick(6 * 3600, 20 * 3600)});
        }
        if (id % 7 == 0) {
            const QDate from = day0().addDays(pick(-2, 12));
            in.Leaves.push_back(LeaveEntry{id, id, DateText::wallClock(from, 8 * 3600),
                                           DateText::wallClock(from.addDays(pick(0, 2)), pick(9, 17) * 3600),
                                           pick(0, 6), QStringLiteral("reason %1").arg(id)});
        }
    }
    // Same department and ID twice: those days interleave by date.
    in.Employees.push_back({5, "Employee 5 again", "Sales"});
    std::shuffle(in.Punches.begin(), in.Punches.end(), random);

    const auto tables = [](const StatRunResult& r) {
        QStringList all;
        for (int file = 1; file <= 4; ++file)
            all << ResultCsv::lines(file, r, {});
        StatRunResult last;
        last.Days = r.LastEmployeeDays;
        all << ResultCsv::lines(2, last, {});
        return all;
    };
    const QStringList one = tables(RunStatistics(in, {}, 1));
    ASSERT_GT(one.size(), 400 * 14);
    for (int threads : {2, 3, 8}) {
        std::vector<int> progressed;
        const QStringList several = tables(RunStatistics(in, [&](int index, int, const StatEmployee&) {
            progressed.push_back(index);
        }, threads));
        EXPECT_EQ(several, one) << threads << " threads";
        std::vector<int> inOrder(in.Employees.size());
        std::iota(inOrder.begin(), inOrder.end(), 0);
        EXPECT_EQ(progressed, inOrder) << threads << " threads";
    }
}
