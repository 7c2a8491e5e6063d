#pragma once

#include "AttendanceRules.h"
#include "MemTables.h"

// The running totals of the employee in progress: reset per employee, changed by the day
// evaluation and the leave step, copied into the employee's summary row.
struct StatTotals {
    qint32 Userid = 0;
    qint32 LateCount = 0;
    qint32 EarlyCount = 0;
    double LeaveHours = 0;
    double AbsentDayTotal = 0;
    qint32 OverMinutes = 0;
    double BusyLeaveHours = 0;
    double WorkHours = 0;
    double DueDays = 0;
    double PresentDays = 0;
};

// Judges one day whose punch slots are placed: presence, lateness, early leave, absence,
// overtime and work time, into the day's result fields and the totals. A rest day counts only
// when rest-day work is overtime.
void EvaluateDay(MemTab& day, const TBasePar& rules, StatTotals& totals);
