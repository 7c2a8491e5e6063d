#pragma once

#include "AttendanceRules.h"
#include "DayEvaluation.h"
#include "LeaveStep.h"
#include "MemTables.h"
#include "PunchPlacement.h"

#include <QDate>
#include <QString>
#include <QStringList>

// Small builders shared by the attendance tests.
namespace fixture {

inline QDate day0() { return QDate(2024, 3, 4); } // a Monday

// No duty period at all.
inline TBasePar freeRules()
{
    TBasePar r;
    r.WorkDayLong = 480;
    FinishRules(r);
    return r;
}

// One period 09:00-18:00, 480 minutes, tolerances 10, overtime after 30 minutes.
inline TBasePar onePeriod(const QString& on = "09:00", const QString& off = "18:00", int workLong = 480)
{
    TBasePar r;
    r.Intime1 = on;
    r.OutTime1 = off;
    r.Worklong1 = workLong;
    r.LateTime = 10;
    r.EarlyTime = 10;
    r.IsOT1 = true;
    r.OverTime = 30;
    r.OverTime3 = 30;
    r.CalcLateTime = 60;
    r.CalcEarlyTime = 60;
    r.WorkDayLong = 480;
    FinishRules(r);
    return r;
}

// Two periods 08:00-12:00 and 13:00-17:00, 240 minutes each.
inline TBasePar twoPeriods()
{
    TBasePar r = onePeriod("08:00", "12:00", 240);
    r.Intime2 = "13:00";
    r.Outtime2 = "17:00";
    r.Worklong2 = 240;
    FinishRules(r);
    return r;
}

// A day row of the rules, as the calendar lays it out.
inline MemTab dayOf(const TBasePar& r, bool restDay = false, const QDate& date = day0())
{
    MemTab d;
    d.Day = date;
    d.UDate = date.toString("yyyy-MM-dd");
    d.OnTime1 = r.Intime1;
    d.OffTime1 = r.OutTime1;
    d.OnTime2 = r.Intime2;
    d.OffTime2 = r.Outtime2;
    d.Worklong1 = r.Worklong1;
    d.Worklong2 = r.Worklong2;
    d.Duty = {TimeTextSeconds(r.Intime1), TimeTextSeconds(r.OutTime1), TimeTextSeconds(r.Intime2),
              TimeTextSeconds(r.Outtime2)};
    d.IsRestDay = restDay;
    return d;
}

// Places "HH:mm" or "HH:mm:ss" punches in order.
inline void place(MemTab& d, const TBasePar& r, const QStringList& punches)
{
    for (const QString& p : punches)
        PlaceClockRecord(d, r.ShiftCount, TimeTextSeconds(p));
}

inline QDateTime at(const QDate& date, const QString& time)
{
    return QDateTime(date, QTime::fromString(time, "HH:mm"), Qt::UTC);
}

inline LeaveEntry leave(const QDateTime& begin, const QDateTime& end, int leaveClass = 1)
{
    LeaveEntry l;
    l.Userid = 1;
    l.BeginTime = begin;
    l.EndTime = end;
    l.LeaveClassid = leaveClass;
    return l;
}

} // namespace fixture
