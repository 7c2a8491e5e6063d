#pragma once

#include "AttendanceRules.h"
#include "DayEvaluation.h"
#include "MemTables.h"

#include <QDateTime>
#include <QStringList>

// One row of table UserLeave. Begin and end are naive wall-clock date-times.
struct LeaveEntry {
    int Lsh = 0;
    int Userid = 0;
    QDateTime BeginTime;
    QDateTime EndTime;
    int LeaveClassid = 0;
    QString Whys;
};

// The leave-type texts in class order (0 business leave .. 6 other) used when no list is given.
QStringList DefaultLeaveTypes();

// Applies one leave entry to one working day that it covers: works out the day's leave hours,
// records them as business leave (class 0) or other leave, and withdraws the absence, lateness
// and early leave that the leave explains. A part of the leave worth no hours on this day
// changes nothing.
void ApplyLeaveToDay(MemTab& day, const LeaveEntry& leave, const TBasePar& rules, const QStringList& leaveTypes,
                     StatTotals& totals);
