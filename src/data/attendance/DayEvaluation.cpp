#include "DayEvaluation.h"

#include "AttendanceUnits.h"

#include <algorithm>

using namespace AttendanceUnits;

namespace {

int minutesOf(const ClockSlot& slot) { return slot.minutes; }
// An unset duty time counts as midnight here.
int dutyMinutes(int seconds) { return seconds < 0 ? 0 : seconds / 60; }

// Minutes between two punch slots; an empty start counts as the end (no span).
qint64 slotSpan(const ClockSlot& from, const ClockSlot& to)
{
    if (from.isEmpty() || to.isEmpty())
        return 0;
    return minutesOf(to) - minutesOf(from);
}

// The second punch alone decides presence: without it the day is absent, or simply skipped on a
// rest day. With it but without a first punch the day is present with no hours for that pair.
void dayWithoutPeriods(MemTab& d, const TBasePar& rules, StatTotals& t)
{
    const bool working = !d.IsRestDay;
    if (working)
        t.DueDays += 1;
    if (d.CheckTime2.isEmpty()) {
        if (working) {
            t.AbsentDayTotal += 1;
            d.AbsentDays = 1;
        }
        return;
    }
    if (working) {
        t.PresentDays += 1;
        d.ActualDays = 1;
    }
    // Each pair is turned into hours on its own, in hundredths.
    qint64 hundredths = RoundHalfEven(slotSpan(d.CheckTime1, d.CheckTime2) * 10, 6);
    if (!d.CheckTime4.isEmpty())
        hundredths += RoundHalfEven(slotSpan(d.CheckTime3, d.CheckTime4) * 10, 6);
    d.WorkTime = hundredths / 100.0;
    t.WorkHours += d.WorkTime;
    if (!working) {
        // WorkTime x 60 minutes = hundredths x 60 / 100.
        d.OverTime = int(RoundHalfEven(hundredths * 60, 100));
        t.OverMinutes += d.OverTime;
    }
}

void period1(MemTab& d, const TBasePar& r, StatTotals& t)
{
    const int W = d.Worklong1;
    const int on = dutyMinutes(d.Duty.on1);
    const int off = dutyMinutes(d.Duty.off1);
    const bool noIn = d.CheckTime1.isEmpty();
    const bool noOut = d.CheckTime2.isEmpty();
    const double share = Days(W, r.WorkDayLong);

    auto absent = [&] {
        d.AbsentTime = Hours(W);
        d.AbsentDays = share;
        t.AbsentDayTotal += share;
    };
    auto present = [&] {
        t.PresentDays += share;
        d.ActualDays = share;
    };
    auto judgeIn = [&](qint64& m) {
        const int l = minutesOf(d.CheckTime1) - on;
        if (l > r.LateTime) {
            d.LateTime = l;
            d.LateTimes += 1;
            t.LateCount += 1;
            m -= l;
        } else if (r.IsOT3 && l <= -r.OverTime3) {
            d.OverTime = -l;
            t.OverMinutes += -l;
            m += -l;
        }
    };
    auto judgeOut = [&](qint64& m) {
        const int o = minutesOf(d.CheckTime2) - off;
        if (r.IsOT1 && o >= r.OverTime) {
            d.OverTime += o;
            t.OverMinutes += o;
            m += o;
        } else if (o < -r.EarlyTime) {
            d.EarlyTime = -o;
            d.EarlyTimes += 1;
            t.EarlyCount += 1;
            m += o;
        }
    };
    // Lateness and early leave together may exceed the period (a late punch in, an early one
    // out): the period then gives no work, never less than none.
    auto work = [&](qint64 m) {
        d.WorkTime = Hours(std::max<qint64>(m, 0));
        t.WorkHours += d.WorkTime;
    };

    if (noIn && noOut) {
        absent();
    } else if (noIn) {
        if (!r.NoClockIn) {
            absent();
            return;
        }
        present();
        d.LateTime = r.CalcLateTime;
        d.LateTimes += 1;
        t.LateCount += 1;
        qint64 m = qint64(W) - r.CalcLateTime;
        judgeOut(m);
        work(m);
    } else if (noOut) {
        if (!r.NoClockout) {
            absent();
            return;
        }
        present();
        d.EarlyTime = r.CalcEarlyTime;
        d.EarlyTimes += 1;
        t.EarlyCount += 1;
        qint64 m = qint64(W) - r.CalcEarlyTime;
        judgeIn(m);
        work(m);
    } else {
        present();
        qint64 m = W;
        judgeIn(m);
        judgeOut(m);
        work(m);
    }
}

// The second period adds to the day's fields, each part turned into hours on its own.
void period2(MemTab& d, const TBasePar& r, StatTotals& t)
{
    const int W = d.Worklong2;
    const int on = dutyMinutes(d.Duty.on2);
    const int off = dutyMinutes(d.Duty.off2);
    const bool noIn = d.CheckTime3.isEmpty();
    const bool noOut = d.CheckTime4.isEmpty();
    const double share = Days(W, r.WorkDayLong);

    auto absent = [&] {
        d.AbsentTime += Hours(W);
        d.AbsentDays += share;
        t.AbsentDayTotal += share;
    };
    auto present = [&] {
        t.PresentDays += share;
        d.ActualDays += share;
    };
    // The period's work, each part turned into hours on its own; added to the day at the end,
    // never less than none (see the first period).
    double periodHours = 0;
    auto addWork = [&](qint64 minutes) { periodHours += Hours(minutes); };
    auto judgeIn = [&] {
        const int l = minutesOf(d.CheckTime3) - on;
        if (l > r.LateTime) {
            d.LateTime += l;
            d.LateTimes += 1;
            t.LateCount += 1;
            periodHours -= Hours(l);
        } else if (r.IsOT3 && l <= -r.OverTime3) {
            d.OverTime += -l;
            t.OverMinutes += -l;
            addWork(-l);
        }
    };
    auto judgeOut = [&] {
        const int o = minutesOf(d.CheckTime4) - off;
        if (r.IsOT1 && o >= r.OverTime) {
            d.OverTime += o;
            t.OverMinutes += o;
            addWork(o);
        } else if (o < -r.EarlyTime) {
            d.EarlyTime += -o;
            d.EarlyTimes += 1;
            t.EarlyCount += 1;
            periodHours -= Hours(-o);
        }
    };
    auto addPeriodWork = [&] {
        const double h = std::max(periodHours, 0.0);
        d.WorkTime += h;
        t.WorkHours += h;
    };

    if (noIn && noOut) {
        absent();
    } else if (noIn) {
        if (!r.NoClockIn) {
            absent();
            return;
        }
        present();
        d.LateTime += r.CalcLateTime;
        d.LateTimes += 1;
        t.LateCount += 1;
        addWork(qint64(W) - r.CalcLateTime);
        judgeOut();
        addPeriodWork();
    } else if (noOut) {
        if (!r.NoClockout) {
            absent();
            return;
        }
        present();
        d.EarlyTime += r.CalcEarlyTime;
        d.EarlyTimes += 1;
        t.EarlyCount += 1;
        addWork(qint64(W) - r.CalcEarlyTime);
        judgeIn();
        addPeriodWork();
    } else {
        present();
        addWork(W);
        judgeIn();
        judgeOut();
        addPeriodWork();
    }
}

} // namespace

void EvaluateDay(MemTab& day, const TBasePar& rules, StatTotals& totals)
{
    if (day.IsRestDay && !rules.IsOT2)
        return;
    // Work on a rest day is measured by its punches even when the rules have periods, as no duty
    // time applies to it.
    if (day.IsRestDay || rules.ShiftCount == 0) {
        dayWithoutPeriods(day, rules, totals);
        return;
    }
    // A day is due once however many periods it has, while presence and absence come in shares:
    // two periods of 240 minutes in a 480-minute day add 0.5 each. The other route counts its due
    // day itself.
    totals.DueDays += 1;
    period1(day, rules, totals);
    if (rules.ShiftCount == 2)
        period2(day, rules, totals);
}
