#include "Calendar.h"

// The captions of the rules page's working-day boxes: the calendar's week column reads the same
// language keys, so both show one name for a day whatever the language file holds.
QStringList DefaultWeekDayNames()
{
    return {QStringLiteral("Mon."), QStringLiteral("Tue."), QStringLiteral("Wed."), QStringLiteral("Thu."),
            QStringLiteral("Fri."), QStringLiteral("Sat."), QStringLiteral("Sun.")};
}

std::vector<MemTemp> BuildCalendar(const TBasePar& rules, const QDate& firstDay, const QDate& lastDay,
                                   const std::vector<HolidayEntry>& holidays, const QStringList& weekDayNames,
                                   const QString& dateFmt)
{
    std::vector<MemTemp> days;
    if (!firstDay.isValid() || !lastDay.isValid() || firstDay > lastDay)
        return days;
    const QStringList defaults = DefaultWeekDayNames();
    const qint64 count = firstDay.daysTo(lastDay) + 1;
    days.reserve(size_t(count));

    // The day rows hold the duty times in hours and minutes: a rule time stored with seconds
    // is judged without them, as the day row shows it.
    const auto dutySeconds = [](const QString& text) {
        // A negative result stays -1, so an unset time is not mistaken for midnight. 08:30:59 is
        // 30659 seconds and becomes 30600.
        const int seconds = TimeTextSeconds(text);
        return seconds < 0 ? -1 : seconds / 60 * 60;
    };
    DutyTimes duty;
    duty.on1 = dutySeconds(rules.Intime1);
    duty.off1 = dutySeconds(rules.OutTime1);
    duty.on2 = dutySeconds(rules.Intime2);
    duty.off2 = dutySeconds(rules.Outtime2);

    for (qint64 i = 0; i < count; ++i) {
        MemTemp row;
        row.Lsh = int(i + 1);
        row.Day = firstDay.addDays(i);
        row.UDate = row.Day.toString(dateFmt).left(10);
        const int dow = row.Day.dayOfWeek();
        // dayOfWeek() runs from 1 for Monday to 7, hence the - 1. A short list falls back name by
        // name, not as a whole.
        row.WeekDay = (dow - 1 < weekDayNames.size() ? weekDayNames.at(dow - 1) : defaults.at(dow - 1)).left(10);
        row.OnTime1 = rules.Intime1.left(5);
        row.OffTime1 = rules.OutTime1.left(5);
        row.Worklong1 = rules.Worklong1;
        row.OnTime2 = rules.Intime2.left(5);
        row.OffTime2 = rules.Outtime2.left(5);
        row.Worklong2 = rules.Worklong2;
        row.IsRestDay = IsRestWeekday(rules.WorkDay, dow);
        row.Duty = duty;
        days.push_back(std::move(row));
    }

    // A holiday marks every day of it that lies inside the period.
    const qint64 first = firstDay.toJulianDay();
    for (const HolidayEntry& holiday : holidays) {
        if (!holiday.BDate.isValid() || holiday.Days <= 0)
            continue;
        const qint64 begin = holiday.BDate.toJulianDay();
        const qint64 end = begin + holiday.Days - 1;
        // Starting at the later of the two days skips the part before the period: a 5-day holiday
        // that began 3 days before the first day marks rows 0 and 1.
        for (qint64 jd = qMax(begin, first); jd <= end && jd - first < count; ++jd)
            days[size_t(jd - first)].IsRestDay = true;
    }
    return days;
}
