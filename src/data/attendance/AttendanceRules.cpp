/*
 * Turns the time texts and day pattern of the attendance rules into values for calculation. The
 * parser accepts hours and minutes with optional seconds and reports failure as -1, which
 * NormalizeTimeText turns into an empty text. FinishRules sets the derived fields and can be
 * repeated without harm.
 */
#include "AttendanceRules.h"

// Only emptiness is tested here, so an invalid text counts as filled in; a lone Intime1 gives 0.
quint16 GetShiftCount(const TBasePar& rules)
{
    if (rules.Intime1.isEmpty())
        return 0;
    if (rules.Intime2.isEmpty() && !rules.OutTime1.isEmpty())
        return 1;
    if (!rules.Intime2.isEmpty() && !rules.Outtime2.isEmpty())
        return 2;
    return 0;
}

namespace {

// Reads one field of one or two digits; returns -1 when there is none.
int readNumber(const QString& text, int& pos)
{
    int value = 0;
    int digits = 0;
    // Stopping after two digits makes "123:00" fail, as a 3 stands where the colon should be. The
    // limit of 128 shuts out digits of other scripts, for which subtracting '0' would give a wrong
    // number.
    while (pos < text.size() && digits < 2 && text.at(pos).isDigit() && text.at(pos).unicode() < 128) {
        value = value * 10 + (text.at(pos).unicode() - '0');
        ++pos;
        ++digits;
    }
    return digits == 0 ? -1 : value;
}

} // namespace

int TimeTextSeconds(const QString& raw)
{
    const QString text = raw.trimmed();
    if (text.isEmpty())
        return -1;
    int pos = 0;
    const int hours = readNumber(text, pos);
    if (hours < 0 || pos >= text.size() || text.at(pos) != QLatin1Char(':'))
        return -1;
    ++pos;
    const int minutes = readNumber(text, pos);
    if (minutes < 0)
        return -1;
    int seconds = 0;
    if (pos < text.size()) {
        if (text.at(pos) != QLatin1Char(':'))
            return -1;
        ++pos;
        seconds = readNumber(text, pos);
        if (seconds < 0 || pos != text.size())
            return -1;
    }
    if (hours > 23 || minutes > 59 || seconds > 59)
        return -1;
    // "8:30:15" gives 28800 + 1800 + 15 = 30615.
    return hours * 3600 + minutes * 60 + seconds;
}

QString NormalizeTimeText(const QString& text)
{
    const QString trimmed = text.trimmed();
    return TimeTextSeconds(trimmed) < 0 ? QString() : trimmed;
}

bool IsRestWeekday(const QString& workDay, int dayOfWeek)
{
    // With "YYYYYNN", day 6 reads index 5, an N, and is a rest day; a day outside 1 to 7 gives
    // false.
    const int index = dayOfWeek - 1;
    return index >= 0 && index < workDay.size() && index < 7 && workDay.at(index) == QLatin1Char('N');
}

void FinishRules(TBasePar& rules)
{
    rules.ShiftCount = GetShiftCount(rules);
    rules.WorkDayLong = EffectiveWorkDayLong(rules.WorkDayLong);
}
