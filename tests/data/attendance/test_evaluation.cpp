#include "AttendanceFixture.h"

#include <gtest/gtest.h>

#include <functional>

using namespace fixture;

namespace {

// Every field is compared by check, so a field that a case leaves out is a demand for 0, not a
// value ignored. The named initializers in the tables must follow the order of declaration here.
struct Expect {
    int late = 0, early = 0, over = 0, lateTimes = 0, earlyTimes = 0;
    double work = 0, absentTime = 0, absentDays = 0, actualDays = 0;
    // totals
    double due = 0, present = 0, absentTotal = 0, workHours = 0;
    int lateCount = 0, earlyCount = 0, overMinutes = 0;
};

struct EvalCase {
    const char* name;
    // A function instead of a finished rule set lets a row alter the base rules in place, and
    // check builds a new set for each case.
    std::function<TBasePar()> rules;
    bool restDay;
    QStringList punches;
    Expect e;
};

// Works on a copy, so the base rules stay as they were. FinishRules has to run again after the
// change, as it does at the end of the fixture's own builders.
TBasePar with(TBasePar r, const std::function<void(TBasePar&)>& change)
{
    change(r);
    FinishRules(r);
    return r;
}

// The order counts: the punches must be in the day row before EvaluateDay reads it. The totals
// start fresh for each case and hold the figures of this one day, and the trace adds the case name
// to a failure message.
void check(const EvalCase& c)
{
    SCOPED_TRACE(c.name);
    const TBasePar r = c.rules();
    MemTab d = dayOf(r, c.restDay);
    place(d, r, c.punches);
    StatTotals t;
    EvaluateDay(d, r, t);
    EXPECT_EQ(d.LateTime, c.e.late);
    EXPECT_EQ(d.EarlyTime, c.e.early);
    EXPECT_EQ(d.OverTime, c.e.over);
    EXPECT_EQ(d.LateTimes, c.e.lateTimes);
    EXPECT_EQ(d.EarlyTimes, c.e.earlyTimes);
    EXPECT_DOUBLE_EQ(d.WorkTime, c.e.work);
    EXPECT_DOUBLE_EQ(d.AbsentTime, c.e.absentTime);
    EXPECT_DOUBLE_EQ(d.AbsentDays, c.e.absentDays);
    EXPECT_DOUBLE_EQ(d.ActualDays, c.e.actualDays);
    EXPECT_DOUBLE_EQ(t.DueDays, c.e.due);
    EXPECT_DOUBLE_EQ(t.PresentDays, c.e.present);
    EXPECT_DOUBLE_EQ(t.AbsentDayTotal, c.e.absentTotal);
    EXPECT_DOUBLE_EQ(t.WorkHours, c.e.workHours);
    EXPECT_EQ(t.LateCount, c.e.lateCount);
    EXPECT_EQ(t.EarlyCount, c.e.earlyCount);
    EXPECT_EQ(t.OverMinutes, c.e.overMinutes);
}

} // namespace

TEST(DayEvaluation, OnePeriod)
{
    const auto base = [] { return onePeriod(); };
    const EvalCase cases[] = {
        {"late by 11 minutes", base, false, {"09:11", "18:00"},
         {.late = 11, .lateTimes = 1, .work = 7.82, .actualDays = 1, .due = 1, .present = 1, .workHours = 7.82,
          .lateCount = 1}},
        {"10 minutes is within the tolerance", base, false, {"09:10", "18:00"},
         {.work = 8, .actualDays = 1, .due = 1, .present = 1, .workHours = 8}},
        {"30 minutes after off-duty is overtime", base, false, {"09:00", "18:30"},
         {.over = 30, .work = 8.5, .actualDays = 1, .due = 1, .present = 1, .workHours = 8.5, .overMinutes = 30}},
        {"29 minutes is not", base, false, {"09:00", "18:29"},
         {.work = 8, .actualDays = 1, .due = 1, .present = 1, .workHours = 8}},
        {"10 minutes early is within the tolerance", base, false, {"09:00", "17:50"},
         {.work = 8, .actualDays = 1, .due = 1, .present = 1, .workHours = 8}},
        {"11 minutes early is early leave", base, false, {"09:00", "17:49"},
         {.early = 11, .earlyTimes = 1, .work = 7.82, .actualDays = 1, .due = 1, .present = 1, .workHours = 7.82,
          .earlyCount = 1}},
        {"no on-duty punch is absence", base, false, {"18:00"},
         {.absentTime = 8, .absentDays = 1, .due = 1, .absentTotal = 1}},
        {"no on-duty punch charged as late", [] { return with(onePeriod(), [](TBasePar& r) { r.NoClockIn = true; }); },
         false, {"18:00"},
         {.late = 60, .lateTimes = 1, .work = 7, .actualDays = 1, .due = 1, .present = 1, .workHours = 7,
          .lateCount = 1}},
        {"no off-duty punch is absence", base, false, {"09:00"},
         {.absentTime = 8, .absentDays = 1, .due = 1, .absentTotal = 1}},
        {"no off-duty punch charged as early, arrival still judged",
         [] { return with(onePeriod(), [](TBasePar& r) { r.NoClockout = true; }); }, false, {"09:20"},
         {.late = 20, .early = 60, .lateTimes = 1, .earlyTimes = 1, .work = 6.67, .actualDays = 1, .due = 1,
          .present = 1, .workHours = 6.67, .lateCount = 1, .earlyCount = 1}},
        {"no punch at all", base, false, {},
         {.absentTime = 8, .absentDays = 1, .due = 1, .absentTotal = 1}},
        {"early arrival is overtime with IsOT3",
         [] { return with(onePeriod(), [](TBasePar& r) { r.IsOT3 = true; }); }, false, {"08:30", "18:00"},
         {.over = 30, .work = 8.5, .actualDays = 1, .due = 1, .present = 1, .workHours = 8.5, .overMinutes = 30}},
        {"29 minutes early is not",
         [] { return with(onePeriod(), [](TBasePar& r) { r.IsOT3 = true; }); }, false, {"08:31", "18:00"},
         {.work = 8, .actualDays = 1, .due = 1, .present = 1, .workHours = 8}},
        {"early arrival and late departure add up",
         [] { return with(onePeriod(), [](TBasePar& r) { r.IsOT3 = true; }); }, false, {"08:30", "18:30"},
         {.over = 60, .work = 9, .actualDays = 1, .due = 1, .present = 1, .workHours = 9, .overMinutes = 60}},
        {"overtime needs IsOT1", [] { return with(onePeriod(), [](TBasePar& r) { r.IsOT1 = false; }); }, false,
         {"09:00", "19:00"}, {.work = 8, .actualDays = 1, .due = 1, .present = 1, .workHours = 8}},
        {"a rest day without IsOT2 stays empty", base, true, {"10:00", "14:00"}, {}},
        {"rest-day work is overtime with IsOT2", [] { return with(onePeriod(), [](TBasePar& r) { r.IsOT2 = true; }); },
         true, {"10:00", "14:00"}, {.over = 240, .work = 4, .workHours = 4, .overMinutes = 240}},
        {"rest-day work of both pairs", [] { return with(onePeriod(), [](TBasePar& r) { r.IsOT2 = true; }); }, true,
         {"08:00", "12:00", "13:00", "14:31"},
         {.over = 331, .work = 5.52, .workHours = 5.52, .overMinutes = 331}},
        // The day's span (09:00 to 18:00 here) may be longer than its working minutes: lateness and
        // early leave together may then exceed them. The day gives no work, not less than none.
        {"lateness and early leave longer than the working time give no work",
         [] { return onePeriod("08:00", "17:00", 480); }, false, {"08:13", "08:33"},
         {.late = 13, .early = 507, .lateTimes = 1, .earlyTimes = 1, .work = 0, .actualDays = 1, .due = 1, .present = 1,
          .workHours = 0, .lateCount = 1, .earlyCount = 1}},
        {"a day length of 540 minutes is a share of the working day",
         [] { return onePeriod("09:00", "18:00", 540); }, false, {},
         {.absentTime = 9, .absentDays = 1.12, .due = 1, .absentTotal = 1.12}},
    };
    for (const EvalCase& c : cases)
        check(c);
}

TEST(DayEvaluation, TwoPeriods)
{
    const auto base = [] { return twoPeriods(); };
    const EvalCase cases[] = {
        {"morning only: the afternoon is absent", base, false, {"08:00", "12:00"},
         {.work = 4, .absentTime = 4, .absentDays = 0.5, .actualDays = 0.5, .due = 1, .present = 0.5,
          .absentTotal = 0.5, .workHours = 4}},
        {"both periods with lateness in each", base, false, {"08:15", "12:00", "13:20", "17:00"},
         {.late = 35, .lateTimes = 2, .work = 7.42, .actualDays = 1, .due = 1, .present = 1, .workHours = 7.42,
          .lateCount = 2}},
        {"afternoon overtime and early leave in the morning", base, false, {"08:00", "11:20", "13:00", "17:45"},
         {.early = 40, .over = 45, .earlyTimes = 1, .work = 8.08, .actualDays = 1, .due = 1, .present = 1,
          .workHours = 8.08, .earlyCount = 1, .overMinutes = 45}},
        {"afternoon without on-duty punch charged as late",
         [] { return with(twoPeriods(), [](TBasePar& r) { r.NoClockIn = true; }); }, false,
         {"08:00", "12:00", "17:00"},
         {.late = 60, .lateTimes = 1, .work = 7, .actualDays = 1, .due = 1, .present = 1, .workHours = 7,
          .lateCount = 1}},
        {"an afternoon arrival in the break is overtime with IsOT3",
         [] { return with(twoPeriods(), [](TBasePar& r) { r.IsOT3 = true; }); }, false,
         {"08:00", "12:00", "12:30", "17:00"},
         {.over = 30, .work = 8.5, .actualDays = 1, .due = 1, .present = 1, .workHours = 8.5, .overMinutes = 30}},
        {"afternoon without off-duty punch charged as early",
         [] { return with(twoPeriods(), [](TBasePar& r) { r.NoClockout = true; }); }, false,
         {"08:00", "12:00", "13:05"},
         {.early = 60, .earlyTimes = 1, .work = 7, .actualDays = 1, .due = 1, .present = 1, .workHours = 7,
          .earlyCount = 1}},
        {"no punch", base, false, {},
         {.absentTime = 8, .absentDays = 1, .due = 1, .absentTotal = 1}},
        {"an afternoon of less work than its lateness and early leave adds no work",
         [] { return with(twoPeriods(), [](TBasePar& r) { r.Worklong2 = 180; }); }, false,
         {"08:00", "12:00", "13:30", "13:40"},
         {.late = 30, .early = 200, .lateTimes = 1, .earlyTimes = 1, .work = 4, .actualDays = 0.88, .due = 1,
          .present = 0.88, .workHours = 4, .lateCount = 1, .earlyCount = 1}},
    };
    for (const EvalCase& c : cases)
        check(c);
}

// Without duty times nothing can be late, early or overtime. A complete pair makes the day
// present, and a single punch leaves it absent, with AbsentTime at 0 because there are no duty
// hours to miss.
TEST(DayEvaluation, WithoutPeriods)
{
    const auto base = [] { return freeRules(); };
    // Each pair is rounded before the sum: 241 minutes is 4.02 hours, and twice that gives 8.04.
    // Rounding the joint 482 minutes would give 8.03.
    const EvalCase cases[] = {
        {"one punch is an absent day", base, false, {"08:00"}, {.absentDays = 1, .due = 1, .absentTotal = 1}},
        {"a pair is a present day measured by its span", base, false, {"08:00", "17:00"},
         {.work = 9, .actualDays = 1, .due = 1, .present = 1, .workHours = 9}},
        {"two pairs are measured each on its own", base, false, {"08:00", "12:01", "13:00", "17:01"},
         {.work = 8.04, .actualDays = 1, .due = 1, .present = 1, .workHours = 8.04}},
        {"a rest day without IsOT2 stays empty", base, true, {"08:00", "17:00"}, {}},
    };
    for (const EvalCase& c : cases)
        check(c);
}
