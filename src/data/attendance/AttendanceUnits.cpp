/*
 * Turns minutes and seconds into hours and day shares by rounding an integer quotient of
 * hundredths first and dividing by 100.0 last.
 */
#include "AttendanceUnits.h"

#include <cmath>

namespace AttendanceUnits {

qint64 RoundHalfEven(qint64 num, qint64 den)
{
    qint64 q = num / den;
    qint64 r = num % den;
    if (r < 0) { // floor division
        r += den;
        --q;
    }
    const qint64 twice = 2 * r;
    // On a tie only an odd quotient moves up: 5 / 2 gives 2, 7 / 2 gives 4.
    if (twice > den || (twice == den && (q & 1)))
        ++q;
    return q;
}

double RoundHalfEven(double value)
{
    const double lower = std::floor(value);
    const double fraction = value - lower;
    if (std::fabs(fraction - 0.5) < kEpsilon)
        return std::fmod(lower, 2.0) == 0.0 ? lower : lower + 1.0;
    return fraction < 0.5 ? lower : lower + 1.0;
}

double Hours(qint64 minutes)
{
    // minutes x 100 / 60, reduced: 50 minutes give 500 / 6, 83 hundredths, 0.83.
    return RoundHalfEven(minutes * 10, 6) / 100.0;
}

double Days(qint64 minutes, int workDayLong)
{
    if (workDayLong == 0)
        workDayLong = 480;
    // Flipping both signs keeps the quotient and meets the den > 0 precondition.
    if (workDayLong < 0) {
        workDayLong = -workDayLong;
        minutes = -minutes;
    }
    return RoundHalfEven(minutes * 100, workDayLong) / 100.0;
}

double HoursOfSeconds(qint64 seconds)
{
    // (seconds / 86400 days) x 2400, rounded: seconds / 36.
    return RoundHalfEven(seconds, 36) / 100.0;
}

qint64 MinutesOfSeconds(qint64 seconds)
{
    return RoundHalfEven(seconds, 60);
}

} // namespace AttendanceUnits
