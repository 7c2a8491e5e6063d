#pragma once

#include "AttendanceRules.h"
#include "MemTables.h"

#include <QDate>
#include <QStringList>

#include <vector>

// One row of table Holiday.
struct HolidayEntry {
    QDate BDate;
    int Days = 0;
};

// The weekday names Monday .. Sunday used when a list is missing or short, and the built-in
// captions of the rules page's working days ("Mon." .. "Sun.").
QStringList DefaultWeekDayNames();

// The period's calendar: one row per day from first to last (none when first is after last),
// duty times copied from the rules, rest days from WorkDay and from every holiday that covers
// a day of the period, however early the holiday began.
std::vector<MemTemp> BuildCalendar(const TBasePar& rules, const QDate& firstDay, const QDate& lastDay,
                                   const std::vector<HolidayEntry>& holidays, const QStringList& weekDayNames,
                                   const QString& dateFmt);
