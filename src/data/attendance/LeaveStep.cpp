/*
 * Works out how many hours of one leave fall on one day, books them, and takes back what the day's
 * evaluation had charged for that time. It expects a day row that has already been judged, because
 * it subtracts the row's counts and hours from the totals. The constructor derives times and
 * lengths once, then apply() chooses a route by the number of periods. The row also carries the
 * state between several leaves on the same day: an earlier leave is recognised by the leave hours
 * and the remaining absence it left there.
 */
#include "LeaveStep.h"

#include "AttendanceUnits.h"

using namespace AttendanceUnits;

QStringList DefaultLeaveTypes()
{
    return {QStringLiteral("Business Leave"), QStringLiteral("Leave"), QStringLiteral("Sick Leave"),
            QStringLiteral("Family Leave"), QStringLiteral("Matrimonial Leave"), QStringLiteral("Maternity Leave"),
            QStringLiteral("Other")};
}

namespace {

constexpr int kNoon = 12 * 60;

// Everything one application needs, worked out once.
class LeaveDay
{
public:
    LeaveDay(MemTab& day, const LeaveEntry& leave, const TBasePar& rules, const QStringList& types, StatTotals& t)
        : d(day), r(rules), types(types), t(t), leaveClass(leave.LeaveClassid)
    {
        const QDate beginDate = leave.BeginTime.date();
        const QDate endDate = leave.EndTime.date();
        oneDay = beginDate == endDate;
        firstDay = day.Day == beginDate;
        lastDay = day.Day == endDate;
        beginHM = leave.BeginTime.time().hour() * 60 + leave.BeginTime.time().minute();
        endHM = leave.EndTime.time().hour() * 60 + leave.EndTime.time().minute();
        // Wall-clock fields, so no daylight-saving shift enters the span.
        const int beginSeconds = leave.BeginTime.time().msecsSinceStartOfDay() / 1000;
        const int endSeconds = leave.EndTime.time().msecsSinceStartOfDay() / 1000;
        // Whole days plus the difference of the clock times: 09:00 to 17:30 on the next day is
        // 86400 + 63000 - 32400 = 117000 seconds, 32.50 hours. Only one-day leaves use the result.
        const qint64 seconds = beginDate.daysTo(endDate) * 86400 + endSeconds - beginSeconds;
        fullSpan = HoursOfSeconds(seconds);
        wdl = EffectiveWorkDayLong(r.WorkDayLong);
        on1 = minutes(d.Duty.on1);
        off1 = minutes(d.Duty.off1);
        on2 = minutes(d.Duty.on2);
        off2 = minutes(d.Duty.off2);
        w1h = Hours(d.Worklong1);
        w2h = Hours(d.Worklong2);
        // Rounded once from the summed minutes, so it may differ from w1h + w2h: two periods of
        // 250 minutes give 8.33, not 8.34.
        w12h = Hours(qint64(d.Worklong1) + d.Worklong2);
    }

    void apply()
    {
        switch (r.ShiftCount) {
        case 0: noPeriods(); break;
        case 1: onePeriod(); break;
        case 2: twoPeriods(); break;
        default: break;
        }
    }

private:
    // An unset time stays -1 here, so a leave that starts at midnight does not pass as starting by
    // an unset duty time.
    static int minutes(int seconds) { return seconds < 0 ? -1 : seconds / 60; }
    // Hours between two times of day given in minutes; an unset time counts as midnight.
    static double span(int from, int to) { return Hours(qint64(qMax(to, 0)) - qMax(from, 0)); }

    bool noIn() const { return d.CheckTime1.isEmpty(); }
    bool noOut() const { return d.CheckTime2.isEmpty(); }
    bool stillAbsent() const { return Greater(d.AbsentDays, 0); }

    // A class outside the list leaves the text as it was, but its hours are still booked, as other
    // leave.
    void record(double H)
    {
        if (leaveClass >= 0 && leaveClass < types.size())
            d.LeaveClass = types.at(leaveClass).left(50);
        d.LeaveTime = H;
        if (leaveClass == 0) {
            d.GCTime = H;
            t.BusyLeaveHours += H;
        } else {
            d.QJTime = H;
            t.LeaveHours += H;
        }
    }

    // Call this after the totals have been reduced, since they are reduced by the very fields
    // wiped here. Overtime is left alone, in the row as in the totals.
    void clearDay()
    {
        d.LateTime = 0;
        d.EarlyTime = 0;
        d.AbsentTime = 0;
        d.WorkTime = 0;
        d.LateTimes = 0;
        d.EarlyTimes = 0;
        d.AbsentDays = 0;
        d.ActualDays = 0;
    }

    // The whole day is leave: the one-day form takes the absent day back only when it is
    // exactly one day.
    void wholeDayOneDay()
    {
        if (Same(d.AbsentDays, 1)) {
            t.AbsentDayTotal -= 1;
            d.AbsentDays = 0;
        }
        t.LateCount -= d.LateTimes;
        t.EarlyCount -= d.EarlyTimes;
        t.PresentDays -= d.ActualDays;
        t.WorkHours -= d.WorkTime;
        clearDay();
    }

    // For a leave over several days the totals lose exactly the absence share the row holds, also
    // when that is not a full day.
    void wholeDaySeveral()
    {
        t.AbsentDayTotal -= d.AbsentDays;
        t.LateCount -= d.LateTimes;
        t.EarlyCount -= d.EarlyTimes;
        t.WorkHours -= d.WorkTime;
        t.PresentDays -= d.ActualDays;
        clearDay();
    }

    // Part of an absent day is leave (one period). The day's first leave counts it as one whole
    // day of W1h hours, whatever the evaluation charged; a further leave goes on from what the
    // earlier ones left, so the day row and the totals lose the same share and never go below 0.
    void partAbsent(double H)
    {
        const bool firstLeave = LessOrSame(d.LeaveTime, 0);
        const double days = firstLeave ? 1.0 : qMax(d.AbsentDays, 0.0);
        const double time = firstLeave ? w1h : qMax(d.AbsentTime, 0.0);
        // With w1h 8 and wdl 480, a first leave of 2 hours takes 0.25 and leaves 6 hours and 0.75
        // days. A second one of 7 hours would take 0.875 but is held to 0.75, which brings both to
        // 0.
        const double share = qMin(H * 60 / wdl, days);
        d.AbsentTime = qMax(time - H, 0.0);
        d.AbsentDays = days - share;
        t.AbsentDayTotal -= share;
    }

    // For a leave that covers the start of the period. It can explain lateness or a missing
    // on-duty punch, but not a missing off-duty punch, so in that case the day stays absent and
    // only loses the leave's part. The order of the tests matters: the last branch assumes a day
    // that has work time to correct.
    void startRules(double H)
    {
        if (noIn() && noOut()) {
            partAbsent(H);
        } else if (noOut() && !r.NoClockout && stillAbsent()) {
            partAbsent(H);
        } else if (noIn() && !r.NoClockIn && stillAbsent()) {
            // The leave explains the missing on-duty punch: the day becomes a present day.
            qint64 work = d.Worklong1;
            t.AbsentDayTotal -= 1;
            t.LateCount -= d.LateTimes;
            d.LateTimes = 0;
            d.LateTime = 0;
            d.AbsentTime = 0;
            // With no absence left, a further leave on this day no longer enters this branch and
            // takes back the absent day only once.
            d.AbsentDays = 0;
            const int out = d.CheckTime2.minutes - off1;
            if (r.IsOT1 && out > r.OverTime) {
                d.OverTime = out;
                t.OverMinutes += out;
                work += out;
            } else if (out < -r.EarlyTime) {
                d.EarlyTime = -out;
                d.EarlyTimes += 1;
                t.EarlyCount += 1;
                work += out;
            }
            // The hours are rebuilt from the planned length: 480 minutes, left 30 minutes early
            // beyond the grace, with 2 hours of leave, give 7.5 - 2 = 5.5.
            d.WorkTime = Hours(work) - H;
            t.WorkHours += d.WorkTime;
        } else {
            // The evaluation had already taken the lateness off the work time, so it is given back
            // and the leave is taken instead: 60 minutes late and 2 hours of leave turn 7 hours
            // into 7 - 2 + 1 = 6. Read it before LateTime is cleared.
            const double late = Hours(d.LateTime);
            t.LateCount -= d.LateTimes;
            t.WorkHours += late - H;
            d.WorkTime = d.WorkTime - H + late;
            d.LateTime = 0;
            d.LateTimes = 0;
        }
    }

    // The mirror of startRules for a leave that covers the end of the period: it explains early
    // leave or a missing off-duty punch, while an unaccepted missing on-duty punch keeps the day
    // absent.
    void endRules(double H)
    {
        if (noIn() && noOut()) {
            partAbsent(H);
        } else if (noIn() && !r.NoClockIn && stillAbsent()) {
            partAbsent(H);
        } else if (noOut() && !r.NoClockout && stillAbsent()) {
            // The leave explains the missing off-duty punch.
            qint64 work = d.Worklong1;
            t.AbsentDayTotal -= 1;
            t.EarlyCount -= d.EarlyTimes;
            d.EarlyTimes = 0;
            d.EarlyTime = 0;
            d.AbsentTime = 0;
            d.AbsentDays = 0;
            const int late = d.CheckTime1.minutes - on1;
            if (late >= r.LateTime) {
                d.LateTime = late;
                d.LateTimes += 1;
                t.LateCount += 1;
                work -= late;
            }
            d.WorkTime = Hours(work) - H;
            t.WorkHours += d.WorkTime;
        } else {
            // As with lateness, the early minutes are given back before the leave hours replace
            // them: 90 minutes early and 2 hours of leave turn 6.5 hours into 6.
            const double early = Hours(d.EarlyTime);
            t.EarlyCount -= d.EarlyTimes;
            t.WorkHours += early - H;
            d.WorkTime = d.WorkTime - H + early;
            d.EarlyTime = 0;
            d.EarlyTimes = 0;
        }
    }

    // Without duty times noon splits the day: a first day starting after noon or a last day ending
    // by noon is worth half a working day. With wdl 480 that is 4 of 8 hours. Only the leave is
    // booked; the evaluation's results stay.
    void noPeriods()
    {
        const double full = wdl / 60.0;
        const double half = wdl / 120.0;
        double H;
        if (oneDay)
            H = fullSpan;
        else if (firstDay)
            H = beginHM <= kNoon ? full : half;
        else if (lastDay)
            H = endHM > kNoon ? full : half;
        else
            H = full;
        // Limits a one-day leave to the working day: 09:00 to 20:00 is 11 hours but counts as 8.
        if (Greater(H, full))
            H = full;
        if (LessOrSame(H, 0))
            return;
        record(H);
    }

    void onePeriod()
    {
        double H;
        if (oneDay) {
            H = fullSpan;
            // The length alone decides: a one-day leave at least as long as the period takes the
            // whole day, wherever it lies.
            if (GreaterOrSame(H, w1h)) {
                H = w1h;
                if (LessOrSame(H, 0))
                    return;
                wholeDayOneDay();
            } else if (beginHM <= on1) {
                // Time before duty is not leave: with duty from 08:00, a leave from 07:00 to 10:00
                // is worth 2 hours.
                H = span(on1, endHM);
                if (LessOrSame(H, 0))
                    return;
                startRules(H);
            } else if (endHM >= off1) {
                H = span(beginHM, off1);
                if (LessOrSame(H, 0))
                    return;
                endRules(H);
            } else {
                H = span(beginHM, endHM);
                if (LessOrSame(H, 0))
                    return;
                if ((noIn() && noOut()) || stillAbsent()) {
                    partAbsent(H);  // no work to take the leave from: it explains absence
                } else {
                    // A leave inside the period takes no more than was worked, so the row does not
                    // fall below zero: 1.5 hours of work and 2 of leave take 1.5. The leave itself
                    // is still recorded in full.
                    const double taken = qMin(H, qMax(d.WorkTime, 0.0));
                    d.WorkTime -= taken;
                    t.WorkHours -= taken;
                }
            }
        } else if (firstDay) {
            H = span(beginHM, off1);
            // The span between duty times can include a break that the period's length leaves out:
            // 08:00 to 17:00 is 9 hours, but with Worklong1 480 it is held to 8 and taken as a
            // whole day.
            const bool whole = Greater(H, w1h);
            if (whole)
                H = w1h;
            // Leaving before the rules run keeps the row and totals untouched when the leave
            // begins after duty has ended.
            if (LessOrSame(H, 0))
                return;
            whole ? wholeDaySeveral() : endRules(H);
        } else if (lastDay) {
            H = span(on1, endHM);
            const bool whole = Greater(H, w1h);
            if (whole)
                H = w1h;
            if (LessOrSame(H, 0))
                return;
            whole ? wholeDaySeveral() : startRules(H);
        } else {
            H = w1h;
            if (LessOrSame(H, 0))
                return;
            wholeDaySeveral();
        }
        // This has to come last: partAbsent reads LeaveTime to tell a first leave from a further
        // one, and recording earlier would make the first look like a second.
        record(H);
    }

    void absenceStep(double H)
    {
        // An absence shorter than the leave is left as it is, so the absent hours do not go below
        // zero.
        if (LessOrSame(H, d.AbsentTime)) {
            d.AbsentTime -= H;
            // H x 60 / wdl in hundredths: 3 hours of 480 minutes are 37.5, a tie that goes to the
            // even 38, so 0.38 days.
            const double share = RoundHalfEven(H * 6000 / wdl) / 100.0;
            d.AbsentDays -= share;
            t.AbsentDayTotal -= share;
        }
    }

    // Counts leave hours over two periods without the break between them. The examples below take
    // duty from 08:00 to 12:00 and 13:00 to 17:00, 4 hours each. A partial leave only reduces
    // absence here; work time and late counts stay as evaluated.
    void twoPeriods()
    {
        double H;
        if (oneDay) {
            H = fullSpan;
            if (GreaterOrSame(H, w12h)) {
                H = w12h;
                if (LessOrSame(H, 0))
                    return;
                wholeDayOneDay();
            } else if (beginHM <= on1) {
                // 07:30 to 15:00 is the first period plus 2 hours, 6 in total; 07:30 to 12:30 ends
                // in the break and is worth 4.
                if (endHM > on2)
                    H = w1h + span(on2, endHM);
                else if (endHM > off1)
                    H = w1h;
                else
                    H = span(on1, endHM);
            } else if (endHM >= off2) {
                // 10:00 to 17:30 is the second period plus the 2 hours before noon, 6 in total.
                if (beginHM < off1)
                    H = w2h + span(beginHM, off1);
                else if (beginHM < on2)
                    H = w2h;
                else
                    H = span(beginHM, off2);
            } else {
                H = span(beginHM, endHM);
                // A leave across the break loses it: 10:00 to 15:00 is 5 - 1 = 4 hours.
                if (beginHM < off1 && endHM > on2)
                    H -= span(off1, on2);
            }
        } else if (firstDay) {
            H = beginHM < off1 ? w2h + span(beginHM, off1) : span(beginHM, off2);
        } else if (lastDay) {
            H = endHM > on2 ? w1h + span(on2, endHM) : span(on1, endHM);
        } else {
            H = w12h;
            if (LessOrSame(H, 0))
                return;
            wholeDayOneDay();
        }
        if (LessOrSame(H, 0))
            return;
        record(H);
        // After a whole day of leave the absence is already zero, so this changes nothing and no
        // share is taken twice.
        absenceStep(H);
    }

    // The caller's row and totals are changed in place through these references, so they must
    // outlive the object; it exists for a single call.
    MemTab& d;
    const TBasePar& r;
    const QStringList& types;
    StatTotals& t;
    int leaveClass;
    bool oneDay = false;
    bool firstDay = false;
    bool lastDay = false;
    int beginHM = 0;
    int endHM = 0;
    double fullSpan = 0;
    int wdl = 480;
    int on1 = -1, off1 = -1, on2 = -1, off2 = -1;
    double w1h = 0, w2h = 0, w12h = 0;
};

} // namespace

void ApplyLeaveToDay(MemTab& day, const LeaveEntry& leave, const TBasePar& rules, const QStringList& leaveTypes,
                     StatTotals& totals)
{
    LeaveDay(day, leave, rules, leaveTypes, totals).apply();
}
