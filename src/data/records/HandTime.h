#pragma once

#include <QString>
#include <QTime>

// Times of day typed by hand into the record pages.
namespace HandTime {

// "8:30", "08:30" or "08:30:15" (blanks around allowed); an invalid QTime for anything else.
QTime parse(const QString& text);
// The typed time, or midnight when the text is not a time of day.
QTime orMidnight(const QString& text);

} // namespace HandTime
