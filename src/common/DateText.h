#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>
#include <QVariant>

// The one place where dates and times become text for the database and back.
//
// Punch times and every other stored time are naive wall-clock values: a QDateTime built here
// carries the UTC time spec only so that Qt never shifts it for daylight saving; it means
// "this date, this time of day" wherever the program runs.
namespace DateText {

inline constexpr const char* kDbDateTimeFormat = "yyyy-MM-dd HH:mm:ss";
inline constexpr const char* kDbDateFormat = "yyyy-MM-dd";

// A naive wall-clock value from a date and a time of day (seconds precision).
QDateTime wallClock(const QDate& date, const QTime& time);
QDateTime wallClock(const QDate& date, int secondsOfDay);
// The same instant of any QDateTime, re-labelled as naive wall-clock (local fields kept).
QDateTime asWallClock(const QDateTime& value);

// "yyyy-MM-dd HH:mm:ss" / "yyyy-MM-dd": the text bound to every SQL parameter.
QString toDb(const QDateTime& value);
QString toDb(const QDate& value);
// The same date-time text as 19 Latin-1 characters written to out, for callers that bind
// bytes; 0 (nothing written) for an invalid value or a year outside 0..9999.
int toDb(const QDateTime& value, char* out);
// Start and end of a day as stored texts: "yyyy-MM-dd 00:00:00" and "yyyy-MM-dd 23:59:59".
QString dayStart(const QDate& day);
QString dayEnd(const QDate& day);

// A value read from the database (text from SQLite, QDateTime/QDate from PostgreSQL).
QDateTime dateTimeFromDb(const QVariant& value);
QDate dateFromDb(const QVariant& value);
// Parses "yyyy-MM-dd HH:mm:ss" (also with "T" or without seconds); invalid when it is not one.
QDateTime parseDbDateTime(const QString& text);

} // namespace DateText
