#pragma once

#include <QtGlobal>

// Units of the attendance results. Hours and day shares carry two decimals and are rounded on
// exact integers, halves to the even neighbour, so no binary fraction decides a rounding.
namespace AttendanceUnits {

// num / den rounded to the nearest integer, halves to even (den > 0).
qint64 RoundHalfEven(qint64 num, qint64 den);
// A real value rounded the same way; values within 1e-9 of a half count as that half.
double RoundHalfEven(double value);

// H(m): minutes as hours with two decimals.
double Hours(qint64 minutes);
// D(m): minutes as a share of a working day (workDayLong minutes) with two decimals.
double Days(qint64 minutes, int workDayLong);
// Seconds as hours with two decimals.
double HoursOfSeconds(qint64 seconds);
// Seconds as whole minutes (rounded).
qint64 MinutesOfSeconds(qint64 seconds);

// Comparisons of results that are meant as decimal numbers: two values closer than 1e-9 are
// the same number.
inline constexpr double kEpsilon = 1e-9;
inline bool Same(double a, double b) { return a - b < kEpsilon && b - a < kEpsilon; }
inline bool Less(double a, double b) { return a < b - kEpsilon; }
inline bool LessOrSame(double a, double b) { return a < b + kEpsilon; }
inline bool Greater(double a, double b) { return Less(b, a); }
inline bool GreaterOrSame(double a, double b) { return LessOrSame(b, a); }

} // namespace AttendanceUnits
