/*
 * Checks how a leave corrects a day that has already been evaluated. Each case builds a working
 * day, places its punches, runs EvaluateDay and then applies its leaves one after another with
 * ApplyLeaveToDay, on the same day row and totals. The outcome depends on the number of duty
 * periods, on whether the leave begins, ends or passes through the day, and on which punches
 * exist. A leave can reduce absence, withdraw lateness or early leave, or lower the work time.
 * Later tests apply two leaves to one day, where the second has to work on what the first left.
 */
#include "AttendanceFixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

using namespace fixture;

namespace {

// All fields are compared, so one that a case leaves out must be 0 or empty. The day row and the
// totals are listed apart because they can differ on purpose, for example after two leaves.
struct Expect {
    double leaveTime = 0, gc = 0, qj = 0;
    QString leaveClass = QString();
    double work = 0, absentTime = 0, absentDays = 0, actualDays = 0;
    int late = 0, early = 0, over = 0, lateTimes = 0, earlyTimes = 0;
    // totals
    double absentTotal = 0, present = 0, workHours = 0, leaveHours = 0, busyHours = 0;
    int lateCount = 0, earlyCount = 0, overMinutes = 0;
};

struct LeaveCase {
    const char* name;
    std::function<TBasePar()> rules;
    QStringList punches;
    // Applied in this order; with several leaves on a day the order affects the result.
    std::vector<LeaveEntry> leaves;
    Expect e;
};

// A leave from day offset b at time bt to day offset e at time et (the day under test is 0).
LeaveEntry L(int b, const char* bt, int e, const char* et, int leaveClass = 1)
{
    // Offsets place the day under test within the leave: -1 to 1 makes it an inner day, 0 to 1 the
    // first day, -1 to 0 the last day and 0 to 0 a leave of one day.
    return leave(at(day0().addDays(b), bt), at(day0().addDays(e), et), leaveClass);
}

// The rules are copied, changed and finished again, so the base set stays untouched.
TBasePar with(TBasePar r, const std::function<void(TBasePar&)>& change)
{
    change(r);
    FinishRules(r);
    return r;
}

// The span of nine hours is longer than the 480 duty minutes, so a leave can fill the duty before
// off-duty: 08:00 to 16:00 is already 480 minutes.
TBasePar office() { return onePeriod("08:00", "17:00", 480); }
// The duty is 240 minutes of a 480-minute day, so a missed day counts as 0.5 absent days.
TBasePar halfDay() { return onePeriod("08:00", "12:00", 240); }

// EvaluateDay must run before any leave, since the leave step corrects the absence, lateness and
// work that it has written. The punches in turn must be placed before the evaluation.
void check(const LeaveCase& c)
{
    SCOPED_TRACE(c.name);
    const TBasePar r = c.rules();
    // No rest-day flag is passed, so each case is a working day with one day due.
    MemTab d = dayOf(r);
    place(d, r, c.punches);
    StatTotals t;
    EvaluateDay(d, r, t);
    for (const LeaveEntry& l : c.leaves)
        ApplyLeaveToDay(d, l, r, DefaultLeaveTypes(), t);
    // The day row shows the last leave applied, while the totals add up. Leaves of one hour and
    // then two leave 2 here but 3 in LeaveHours.
    EXPECT_DOUBLE_EQ(d.LeaveTime, c.e.leaveTime);
    // Leave class 0 goes to GCTime and BusyLeaveHours. The other classes used here go to QJTime
    // and LeaveHours, including class 9, which has no text.
    EXPECT_DOUBLE_EQ(d.GCTime, c.e.gc);
    EXPECT_DOUBLE_EQ(d.QJTime, c.e.qj);
    EXPECT_EQ(d.LeaveClass, c.e.leaveClass);
    // The margin absorbs the binary error of repeated sums and differences; 8 - 7.98, for one, is
    // not exactly 0.02.
    EXPECT_NEAR(d.WorkTime, c.e.work, 1e-9);
    EXPECT_NEAR(d.AbsentTime, c.e.absentTime, 1e-9);
    EXPECT_NEAR(d.AbsentDays, c.e.absentDays, 1e-9);
    EXPECT_NEAR(d.ActualDays, c.e.actualDays, 1e-9);
    EXPECT_EQ(d.LateTime, c.e.late);
    EXPECT_EQ(d.EarlyTime, c.e.early);
    EXPECT_EQ(d.OverTime, c.e.over);
    EXPECT_EQ(d.LateTimes, c.e.lateTimes);
    EXPECT_EQ(d.EarlyTimes, c.e.earlyTimes);
    EXPECT_NEAR(t.AbsentDayTotal, c.e.absentTotal, 1e-9);
    EXPECT_NEAR(t.PresentDays, c.e.present, 1e-9);
    EXPECT_NEAR(t.WorkHours, c.e.workHours, 1e-9);
    EXPECT_NEAR(t.LeaveHours, c.e.leaveHours, 1e-9);
    EXPECT_NEAR(t.BusyLeaveHours, c.e.busyHours, 1e-9);
    EXPECT_EQ(t.LateCount, c.e.lateCount);
    EXPECT_EQ(t.EarlyCount, c.e.earlyCount);
    EXPECT_EQ(t.OverMinutes, c.e.overMinutes);
    EXPECT_EQ(t.DueDays, 1) << "the leave step never changes the days due";
}

} // namespace

// With no duty times to compare with, noon decides. A first day counts in full when the leave
// starts at 12:00 or before, a last day when it ends after 12:00; otherwise half a day is taken.
// Absence, presence and work stay as evaluated, so a day without punches remains one absent day
// beside its leave hours.
TEST(LeaveStep, WithoutDutyPeriods)
{
    const auto r = [] { return freeRules(); };
    // A full day is WorkDayLong, 480 / 60 = 8 hours, and half of it is 4. The leave from 07:00 to
    // 17:00 would be 10 hours and is cut to 8. With 485 minutes, half a day is 485 / 120 hours,
    // about 4.04, and must keep its full precision.
    const LeaveCase cases[] = {
        {"first day from 11:00 is a full day", r, {}, {L(0, "11:00", 1, "14:00")},
         {.leaveTime = 8, .qj = 8, .leaveClass = "Leave", .absentDays = 1, .absentTotal = 1, .leaveHours = 8}},
        {"first day from 12:00 exactly is still a full day", r, {}, {L(0, "12:00", 1, "14:00")},
         {.leaveTime = 8, .qj = 8, .leaveClass = "Leave", .absentDays = 1, .absentTotal = 1, .leaveHours = 8}},
        {"first day after noon is half a day", r, {}, {L(0, "12:01", 1, "14:00")},
         {.leaveTime = 4, .qj = 4, .leaveClass = "Leave", .absentDays = 1, .absentTotal = 1, .leaveHours = 4}},
        {"last day ending after noon is a full day", r, {}, {L(-1, "11:00", 0, "14:00")},
         {.leaveTime = 8, .qj = 8, .leaveClass = "Leave", .absentDays = 1, .absentTotal = 1, .leaveHours = 8}},
        {"last day ending at 12:00 exactly is half a day", r, {}, {L(-1, "11:00", 0, "12:00")},
         {.leaveTime = 4, .qj = 4, .leaveClass = "Leave", .absentDays = 1, .absentTotal = 1, .leaveHours = 4}},
        {"an inner day is a full day", r, {}, {L(-1, "11:00", 1, "12:00")},
         {.leaveTime = 8, .qj = 8, .leaveClass = "Leave", .absentDays = 1, .absentTotal = 1, .leaveHours = 8}},
        {"a one-day leave of 10 hours is capped at the day length", r, {"08:00", "17:00"},
         {L(0, "07:00", 0, "17:00")},
         {.leaveTime = 8, .qj = 8, .leaveClass = "Leave", .work = 9, .actualDays = 1, .present = 1, .workHours = 9,
          .leaveHours = 8}},
        {"a day length of 485 minutes is not rounded", [] { return with(freeRules(), [](TBasePar& x) {
             x.WorkDayLong = 485; }); }, {}, {L(0, "13:00", 1, "12:00")},
         {.leaveTime = 485 / 120.0, .qj = 485 / 120.0, .leaveClass = "Leave", .absentDays = 1, .absentTotal = 1,
          .leaveHours = 485 / 120.0}},
    };
    for (const LeaveCase& c : cases)
        check(c);
}

// The result depends on which end of the duty the leave covers and which punches exist. Without
// punches the leave hours come off the absence. With just the punch at the uncovered end, the
// absence goes and the work becomes the duty less the leave, but the day is not counted as
// present. With both punches, lateness or early leave that the leave explains is withdrawn.
TEST(LeaveStep, OnePeriodOneDay)
{
    // The limits differ by one minute from those of EvaluateDay. When the leave step judges a
    // single punch, exactly 30 minutes past off-duty is not yet overtime and exactly 10 minutes
    // past on-duty is already late; the evaluation decides both the other way.
    const auto r = [] { return office(); };
    // A leave of 479 minutes is rounded to 7.98 hours, but what remains is not rounded: 8 - 7.98 =
    // 0.02 hours, or 0.02 / 8 = 0.0025 days. An out punch at 17:31 gives 8 - 2 hours plus 31
    // minutes, 6.52. A duty of 540 minutes starts at 1.12 absent days: one hour of leave without
    // punches sets the day to 1 - 1 / 8 = 0.875 and the total to 1.12 - 0.125 = 0.995, while with
    // an out punch the total loses exactly 1 and keeps 0.12.
    const LeaveCase cases[] = {
        {"08:00-16:00 spans the duty length: the whole day", r, {}, {L(0, "08:00", 0, "16:00")},
         {.leaveTime = 8, .qj = 8, .leaveClass = "Leave", .leaveHours = 8}},
        {"08:00-15:59 covers the start: absence reduced", r, {}, {L(0, "08:00", 0, "15:59")},
         {.leaveTime = 7.98, .qj = 7.98, .leaveClass = "Leave", .absentTime = 0.02, .absentDays = 0.0025,
          .absentTotal = 0.0025, .leaveHours = 7.98}},
        {"start case A: two hours of an absent day", r, {}, {L(0, "08:00", 0, "10:00")},
         {.leaveTime = 2, .qj = 2, .leaveClass = "Leave", .absentTime = 6, .absentDays = 0.75, .absentTotal = 0.75,
          .leaveHours = 2}},
        {"start case C: out punch exactly OverTime after off-duty gives no overtime", r, {"17:30"},
         {L(0, "07:00", 0, "10:00")},
         {.leaveTime = 2, .qj = 2, .leaveClass = "Leave", .work = 6, .workHours = 6, .leaveHours = 2}},
        {"start case C: one minute more is overtime", r, {"17:31"}, {L(0, "07:00", 0, "10:00")},
         {.leaveTime = 2, .qj = 2, .leaveClass = "Leave", .work = 6.52, .over = 31, .workHours = 6.52,
          .leaveHours = 2, .overMinutes = 31}},
        {"start case C: early out punch is early leave", r, {"16:40"}, {L(0, "07:00", 0, "10:00")},
         {.leaveTime = 2, .qj = 2, .leaveClass = "Leave", .work = 5.67, .early = 20, .earlyTimes = 1,
          .workHours = 5.67, .leaveHours = 2, .earlyCount = 1}},
        {"start case D: the lateness is withdrawn", r, {"09:30", "17:00"}, {L(0, "08:00", 0, "09:30")},
         {.leaveTime = 1.5, .qj = 1.5, .leaveClass = "Leave", .work = 6.5, .actualDays = 1, .present = 1,
          .workHours = 6.5, .leaveHours = 1.5}},
        {"end case C: in punch exactly LateTime after on-duty is late", r, {"08:10"}, {L(0, "15:00", 0, "18:00")},
         {.leaveTime = 2, .qj = 2, .leaveClass = "Leave", .work = 5.83, .late = 10, .lateTimes = 1, .workHours = 5.83,
          .leaveHours = 2, .lateCount = 1}},
        {"end case D: the early leave is withdrawn", r, {"08:00", "15:00"}, {L(0, "15:00", 0, "17:00")},
         {.leaveTime = 2, .qj = 2, .leaveClass = "Leave", .work = 6, .actualDays = 1, .present = 1, .workHours = 6,
          .leaveHours = 2}},
        {"inside the duty: taken off the work time", r, {"08:00", "17:00"}, {L(0, "10:00", 0, "12:00")},
         {.leaveTime = 2, .qj = 2, .leaveClass = "Leave", .work = 6, .actualDays = 1, .present = 1, .workHours = 6,
          .leaveHours = 2}},
        {"inside the duty on a day without punches: the absence is reduced", r, {}, {L(0, "10:00", 0, "12:00")},
         {.leaveTime = 2, .qj = 2, .leaveClass = "Leave", .absentTime = 6, .absentDays = 0.75, .absentTotal = 0.75,
          .leaveHours = 2}},
        {"a leave before the duty changes nothing", r, {}, {L(0, "06:00", 0, "07:30")},
         {.absentTime = 8, .absentDays = 1, .absentTotal = 1}},
        {"a leave after the duty changes nothing", r, {}, {L(0, "17:30", 0, "19:00")},
         {.absentTime = 8, .absentDays = 1, .absentTotal = 1}},
        {"the whole day on a half-day share: the total keeps the half day", [] { return halfDay(); }, {},
         {L(0, "08:00", 0, "12:00")},
         {.leaveTime = 4, .qj = 4, .leaveClass = "Leave", .absentTotal = 0.5, .leaveHours = 4}},
        {"a longer duty than the day: case A counts the day as 1", [] { return onePeriod("08:00", "17:00", 540); },
         {}, {L(0, "08:00", 0, "09:00")},
         {.leaveTime = 1, .qj = 1, .leaveClass = "Leave", .absentTime = 8, .absentDays = 0.875,
          .absentTotal = 0.995, .leaveHours = 1}},
        {"a longer duty than the day: case C takes exactly 1", [] { return onePeriod("08:00", "17:00", 540); },
         {"17:00"}, {L(0, "08:00", 0, "09:00")},
         {.leaveTime = 1, .qj = 1, .leaveClass = "Leave", .work = 8, .absentTotal = 0.12, .workHours = 8,
          .leaveHours = 1}},
        {"two leaves: the day shows the second, the totals hold both", r, {},
         {L(0, "08:00", 0, "10:00", 2), L(0, "15:00", 0, "17:00", 0)},
         {.leaveTime = 2, .gc = 2, .qj = 2, .leaveClass = "Business Leave", .absentTime = 4, .absentDays = 0.5,
          .absentTotal = 0.5, .leaveHours = 2, .busyHours = 2}},
        {"a second leave on a day made present falls to case D", r, {"17:00"},
         {L(0, "08:00", 0, "09:00"), L(0, "08:00", 0, "10:00")},
         {.leaveTime = 2, .qj = 3 - 1, .leaveClass = "Leave", .work = 5, .workHours = 5, .leaveHours = 3}},
        {"business leave adds to its own hours", r, {}, {L(0, "08:00", 0, "16:00", 0)},
         {.leaveTime = 8, .gc = 8, .leaveClass = "Business Leave", .busyHours = 8}},
        {"a class without a text keeps the day's class and counts as leave", r, {}, {L(0, "08:00", 0, "16:00", 9)},
         {.leaveTime = 8, .qj = 8, .leaveHours = 8}},
    };
    for (const LeaveCase& c : cases)
        check(c);
}

// A first day counts from the leave's start to off-duty, a last day from on-duty to the leave's
// end. If that is more than the duty length, the whole day is leave; otherwise the rules for a
// leave at the end or the start of the duty apply. An inner day is always a whole day, whatever
// the clock times of the leave.
TEST(LeaveStep, OnePeriodSeveralDays)
{
    const auto r = [] { return office(); };
    // From 07:00 to 17:00 is 600 minutes, more than 480, so the day is leave in full and the work
    // and presence from its punches are cleared. From 12:00 it is 5 hours, and the 3 hours worked
    // before noon stay. On the half-day duty an inner day takes the 0.5 out of the absence total
    // as well, unlike the one-day leave over the same duty in the test above.
    const LeaveCase cases[] = {
        {"first day from 09:00: 8 hours is not more than the duty, end rules", r, {},
         {L(0, "09:00", 2, "17:00")},
         {.leaveTime = 8, .qj = 8, .leaveClass = "Leave", .leaveHours = 8}},
        {"first day from noon withdraws the early leave", r, {"08:00", "12:00"}, {L(0, "12:00", 1, "17:00")},
         {.leaveTime = 5, .qj = 5, .leaveClass = "Leave", .work = 3, .actualDays = 1, .present = 1, .workHours = 3,
          .leaveHours = 5}},
        {"first day from 07:00 is more than the duty: the whole day", r, {"07:00", "08:30"},
         {L(0, "07:00", 2, "17:00")},
         {.leaveTime = 8, .qj = 8, .leaveClass = "Leave", .leaveHours = 8}},
        {"last day to noon: start rules", r, {}, {L(-1, "08:00", 0, "12:00")},
         {.leaveTime = 4, .qj = 4, .leaveClass = "Leave", .absentTime = 4, .absentDays = 0.5, .absentTotal = 0.5,
          .leaveHours = 4}},
        {"last day past the duty: the whole day", r, {}, {L(-1, "08:00", 0, "18:00")},
         {.leaveTime = 8, .qj = 8, .leaveClass = "Leave", .leaveHours = 8}},
        {"last day ending before the duty changes nothing", r, {}, {L(-1, "08:00", 0, "07:00")},
         {.absentTime = 8, .absentDays = 1, .absentTotal = 1}},
        {"inner day of a present day leaves the present days too", r, {"08:00", "17:00"},
         {L(-1, "08:00", 1, "17:00")},
         {.leaveTime = 8, .qj = 8, .leaveClass = "Leave", .leaveHours = 8}},
        {"inner day on a half-day share takes the half day off", [] { return halfDay(); }, {},
         {L(-1, "08:00", 1, "12:00")},
         {.leaveTime = 4, .qj = 4, .leaveClass = "Leave", .leaveHours = 4}},
    };
    for (const LeaveCase& c : cases)
        check(c);
}

// The leave is first cut to the duty times, and the break from 12:00 to 13:00 is not counted. The
// hours left come off the absence only when the day has at least that many absent hours; otherwise
// absence, work and lateness stay as they were. A leave over the whole day clears the day row
// instead.
TEST(LeaveStep, TwoPeriods)
{
    const auto r = [] { return twoPeriods(); };
    // From 10:00 to 15:00 is 5 hours less the break, so 4. From 07:00 to 14:30 is cut to 08:00 and
    // gives 6.5 - 1 = 5.5 hours; 2.5 of 8 hours stay absent, shown as 0.31 days. With the
    // afternoon absent, 6 hours of leave exceed the 4 absent hours and withdraw nothing, while 3
    // hours leave one absent hour, 0.125 days, shown as 0.12. These day shares are rounded to two
    // decimals, unlike those with one period.
    const LeaveCase cases[] = {
        {"10:00-15:00 less the break is 4 hours off the absence", r, {}, {L(0, "10:00", 0, "15:00")},
         {.leaveTime = 4, .qj = 4, .leaveClass = "Leave", .absentTime = 4, .absentDays = 0.5, .absentTotal = 0.5,
          .leaveHours = 4}},
        {"4 hours on a day with 4 absent hours", r, {"08:00", "12:00"}, {L(0, "10:00", 0, "15:00")},
         {.leaveTime = 4, .qj = 4, .leaveClass = "Leave", .work = 4, .actualDays = 0.5, .present = 0.5,
          .workHours = 4, .leaveHours = 4}},
        {"more hours than absent: nothing withdrawn", r, {"08:00", "12:00"}, {L(0, "08:00", 0, "15:00")},
         {.leaveTime = 6, .qj = 6, .leaveClass = "Leave", .work = 4, .absentTime = 4, .absentDays = 0.5,
          .actualDays = 0.5, .absentTotal = 0.5, .present = 0.5, .workHours = 4, .leaveHours = 6}},
        {"3 hours: the share rounds half to even", r, {"08:00", "12:00"}, {L(0, "10:00", 0, "14:00")},
         {.leaveTime = 3, .qj = 3, .leaveClass = "Leave", .work = 4, .absentTime = 1, .absentDays = 0.12,
          .actualDays = 0.5, .absentTotal = 0.12, .present = 0.5, .workHours = 4, .leaveHours = 3}},
        {"lateness stays on a partly covered day", r, {"08:30", "12:00", "13:00", "17:00"},
         {L(0, "08:00", 0, "09:00")},
         {.leaveTime = 1, .qj = 1, .leaveClass = "Leave", .work = 7.5, .actualDays = 1, .late = 30, .lateTimes = 1,
          .present = 1, .workHours = 7.5, .leaveHours = 1, .lateCount = 1}},
        {"the whole day", r, {"08:30", "12:00"}, {L(0, "08:00", 0, "17:00")},
         {.leaveTime = 8, .qj = 8, .leaveClass = "Leave", .absentTotal = 0.5, .leaveHours = 8}},
        {"from before on-duty into the afternoon", r, {}, {L(0, "07:00", 0, "14:30")},
         {.leaveTime = 5.5, .qj = 5.5, .leaveClass = "Leave", .absentTime = 2.5, .absentDays = 0.31,
          .absentTotal = 0.31, .leaveHours = 5.5}},
        {"from the break to past off-duty is the afternoon", r, {}, {L(0, "12:30", 0, "18:00")},
         {.leaveTime = 4, .qj = 4, .leaveClass = "Leave", .absentTime = 4, .absentDays = 0.5, .absentTotal = 0.5,
          .leaveHours = 4}},
        {"first day from 10:00", r, {}, {L(0, "10:00", 2, "17:00")},
         {.leaveTime = 6, .qj = 6, .leaveClass = "Leave", .absentTime = 2, .absentDays = 0.25, .absentTotal = 0.25,
          .leaveHours = 6}},
        {"last day to 14:00", r, {}, {L(-2, "10:00", 0, "14:00")},
         {.leaveTime = 5, .qj = 5, .leaveClass = "Leave", .absentTime = 3, .absentDays = 0.38, .absentTotal = 0.38,
          .leaveHours = 5}},
        {"inner day: the whole day", r, {}, {L(-1, "10:00", 1, "14:00")},
         {.leaveTime = 8, .qj = 8, .leaveClass = "Leave", .leaveHours = 8}},
        {"first day from the afternoon runs to the second off-duty", r, {}, {L(0, "14:00", 2, "17:00")},
         {.leaveTime = 3, .qj = 3, .leaveClass = "Leave", .absentTime = 5, .absentDays = 0.62, .absentTotal = 0.62,
          .leaveHours = 3}},
        {"last day ending in the morning runs from the first on-duty", r, {}, {L(-1, "10:00", 0, "11:00")},
         {.leaveTime = 3, .qj = 3, .leaveClass = "Leave", .absentTime = 5, .absentDays = 0.62, .absentTotal = 0.62,
          .leaveHours = 3}},
        {"from before on-duty into the break is the morning", r, {}, {L(0, "07:30", 0, "12:30")},
         {.leaveTime = 4, .qj = 4, .leaveClass = "Leave", .absentTime = 4, .absentDays = 0.5, .absentTotal = 0.5,
          .leaveHours = 4}},
        {"from the morning to past off-duty adds the morning's rest", r, {}, {L(0, "11:00", 0, "18:00")},
         {.leaveTime = 5, .qj = 5, .leaveClass = "Leave", .absentTime = 3, .absentDays = 0.38, .absentTotal = 0.38,
          .leaveHours = 5}},
        {"inside the morning: no break taken off", r, {}, {L(0, "09:00", 0, "11:00")},
         {.leaveTime = 2, .qj = 2, .leaveClass = "Leave", .absentTime = 6, .absentDays = 0.75, .absentTotal = 0.75,
          .leaveHours = 2}},
        {"the whole of an absent day", r, {}, {L(0, "07:00", 0, "18:00")},
         {.leaveTime = 8, .qj = 8, .leaveClass = "Leave", .leaveHours = 8}},
    };
    for (const LeaveCase& c : cases)
        check(c);
}

// A day absent for one missing punch (the switch that would excuse it is off) has no work to
// take an inside leave from: the leave explains absence instead.
TEST(LeaveStep, OnePeriodOnePunchMissing)
{
    // The base rules leave NoClockIn and NoClockout unset, so a single punch makes the evaluation
    // report 8 absent hours and no work.
    const auto r = [] { return office(); };
    // In the first two cases 8 - 2 = 6 hours stay absent, 0.75 days. After a leave over the whole
    // day there is neither absence nor work left, so the second leave adds just its hours, 8 + 2 =
    // 10. After the leave from 08:00 to 09:00 the day holds 7 hours of work, and the inside leave
    // brings them to 5.
    const LeaveCase cases[] = {
        {"inside the duty, no in punch: the absence is reduced", r, {"17:00"}, {L(0, "10:00", 0, "12:00")},
         {.leaveTime = 2, .qj = 2, .leaveClass = "Leave", .absentTime = 6, .absentDays = 0.75, .absentTotal = 0.75,
          .leaveHours = 2}},
        {"inside the duty, no out punch: the absence is reduced", r, {"08:00"}, {L(0, "10:00", 0, "12:00")},
         {.leaveTime = 2, .qj = 2, .leaveClass = "Leave", .absentTime = 6, .absentDays = 0.75, .absentTotal = 0.75,
          .leaveHours = 2}},
        {"inside the duty after the whole day was leave: no work goes below 0", r, {"17:00"},
         {L(0, "08:00", 0, "16:00"), L(0, "10:00", 0, "12:00")},
         {.leaveTime = 2, .qj = 2, .leaveClass = "Leave", .leaveHours = 10}},
        {"inside the duty after a leave made the day present: taken off the work time", r, {"17:00"},
         {L(0, "08:00", 0, "09:00"), L(0, "10:00", 0, "12:00")},
         {.leaveTime = 2, .qj = 2, .leaveClass = "Leave", .work = 5, .workHours = 5, .leaveHours = 3}},
    };
    for (const LeaveCase& c : cases)
        check(c);
}

// Several leaves on one day: each works on what the earlier ones left, so the day row and the
// totals agree.
TEST(LeaveStep, OnePeriodTwoLeavesOnOneDay)
{
    const auto r = [] { return office(); };
    // In the first two cases the first leave turns the absent day into 8 - 1 = 7 hours of work,
    // and the second takes 2 more, leaving 5. On a day without punches, 1 and 2 hours bring the
    // absence to 5 hours, 5 / 8 = 0.625 days. The last pair overlaps between 11:00 and 12:00: both
    // leaves count in full, 4 + 6 = 10 hours, but the absence of 8 hours stops at 0.
    const LeaveCase cases[] = {
        {"end of the duty on a day made present by the start: case D, no absence again", r, {"17:00"},
         {L(0, "08:00", 0, "09:00"), L(0, "15:00", 0, "17:00")},
         {.leaveTime = 2, .qj = 2, .leaveClass = "Leave", .work = 5, .workHours = 5, .leaveHours = 3}},
        {"start of the duty on a day made present by the end: case D, no absence again", r, {"08:00"},
         {L(0, "16:00", 0, "17:00"), L(0, "08:00", 0, "10:00")},
         {.leaveTime = 2, .qj = 2, .leaveClass = "Leave", .work = 5, .workHours = 5, .leaveHours = 3}},
        {"two inside leaves on a day without punches reduce the absence in turn", r, {},
         {L(0, "09:00", 0, "10:00"), L(0, "13:00", 0, "15:00")},
         {.leaveTime = 2, .qj = 2, .leaveClass = "Leave", .absentTime = 5, .absentDays = 0.625,
          .absentTotal = 0.625, .leaveHours = 3}},
        {"leaves worth more than the day stop the absence at 0", r, {},
         {L(0, "08:00", 0, "12:00"), L(0, "11:00", 0, "17:00")},
         {.leaveTime = 6, .qj = 6, .leaveClass = "Leave", .leaveHours = 10}},
    };
    for (const LeaveCase& c : cases)
        check(c);
}
