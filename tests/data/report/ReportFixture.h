/*
 * Builds one fixed run result in memory and finds cells in a finished layout, so that tests can
 * compare exports and page layouts with literal values. result() fills punches, days, totals and
 * leaves with figures that agree with each other, and leans on slot() and day() for the repeated
 * fields. The lookups hand out pointers into the layout they are given, so that layout must stay
 * alive and unchanged while they are used.
 */
#pragma once

#include "ReportLayout.h"
#include "StatRun.h"

#include <QDate>

#include <algorithm>

// A small result of a run: two employees in two departments over three days, their punches,
// their totals and one leave entry whose remark holds a comma.
namespace reportfixture {

// Counts minutes from midnight: slot(8, 59) holds 8 * 60 + 59 = 539.
inline ClockSlot slot(int h, int m)
{
    ClockSlot s;
    s.minutes = qint16(h * 60 + m);
    return s;
}

// The weekday is "Mon" whatever the date, so expected rows show Mon on each day.
inline MemUClass day(const QString& dept, int code, const QString& name, const QString& date)
{
    MemUClass d;
    d.UDept = dept;
    d.UCode = code;
    d.UName = name;
    d.UDate = date;
    d.WeekDay = QStringLiteral("Mon");
    return d;
}

inline StatRunResult result()
{
    StatRunResult r;
    MemRecord p1;
    p1.Udept = "Sales";
    p1.Ucode = 7;
    p1.Uname = "Ann";
    p1.Checktime.assign("2024-03-04 08:59:00");
    MemRecord p2 = p1;
    p2.Checktime.assign("2024-03-04 18:02:00");
    r.Records = {p1, p2};

    MemUClass a1 = day("Sales", 7, "Ann", "2024-03-04");
    a1.TimeTable1.assign("09:00-18:00");
    a1.CheckTime1 = slot(8, 59);
    a1.CheckTime2 = slot(18, 2);
    a1.WorkTime = 8;
    a1.ActualDays = 1;
    MemUClass a2 = day("Sales", 7, "Ann", "2024-03-05");
    // Minutes, which the daily report's sums turn into hours: 25 / 60 shows as 0.42.
    a2.LateTime = 25;
    a2.LateTimes = 1;
    a2.EarlyTime = 5;
    a2.EarlyTimes = 1;
    a2.WorkTime = 7.5;
    a2.ActualDays = 1;
    MemUClass a3 = day("Sales", 7, "Ann", "2024-03-06");
    a3.LeaveClass = "Sick Leave";
    a3.LeaveTime = 8;
    a3.QJTime = 8;
    MemUClass b1 = day("Works", 12, "Bo", "2024-03-04");
    b1.AbsentTime = 8;
    b1.AbsentDays = 1;
    MemUClass b2 = day("Works", 12, "Bo", "2024-03-05");
    // Minutes here, but hours in the totals: these 45 become 0.75 in s2.
    b2.OverTime = 45;
    b2.WorkTime = 8.75;
    b2.ActualDays = 1;
    b2.LateTime = 35;
    b2.LateTimes = 1;
    r.Days = {a1, a2, a3, b1, b2};

    MemStat s1;
    s1.Udept = "Sales";
    s1.Ucode = 7;
    s1.Uname = "Ann";
    // The totals count late days, not minutes, so a2's 25 minutes add 1. Worktime is 8 + 7.5 =
    // 15.5 over Ann's days.
    s1.Latetime = 1;
    s1.Earlytime = 1;
    s1.LeaveTime = 8;
    s1.Worktime = 15.5;
    s1.MustTime = 3;
    s1.ActualTime = 2;
    MemStat s2;
    s2.Udept = "Works";
    s2.Ucode = 12;
    s2.Uname = "Bo";
    s2.Absenttime = 1;
    s2.Overtime = 0.75;
    s2.Worktime = 8.75;
    s2.MustTime = 2;
    s2.ActualTime = 1;
    s2.Latetime = 1;
    r.Stats = {s1, s2};

    MemAbnor l;
    l.Udept = "Sales";
    l.Ucode = 7;
    l.Uname = "Ann";
    l.Begintime = "2024-03-06 00:00:00";
    l.Endtime = "2024-03-06 23:59:59";
    l.Abnorshow = "Sick Leave";
    l.WorkTime = 8;
    l.Remark = "flu, \"bad\"";
    r.Leaves = {l};
    return r;
}

// Gives the first match in the page's cell order, or nullptr when there is none.
inline const LayoutCell* findCell(const LayoutPage& page, const QString& source)
{
    const auto it = std::find_if(page.cells.begin(), page.cells.end(), [&](const LayoutCell& c) { return c.source == source; });
    return it == page.cells.end() ? nullptr : &*it;
}

// Goes page by page, so the result is in reading order across page breaks.
inline std::vector<const LayoutCell*> cellsOf(const ReportLayout& layout, const QString& source)
{
    std::vector<const LayoutCell*> out;
    for (const LayoutPage& p : layout.pages)
        for (const LayoutCell& c : p.cells)
            if (c.source == source)
                out.push_back(&c);
    return out;
}

} // namespace reportfixture
