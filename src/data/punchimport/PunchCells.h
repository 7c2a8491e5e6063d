#pragma once

#include "Workbook.h"

#include <QDateTime>
#include <QString>

#include <optional>

// The cells of one imported clock record turned into the values the database stores. The
// database converts nothing, so every value is checked here; a value that does not convert
// gives nothing, and the row is not stored.
namespace PunchCells {

// A whole number from 0 to 2147483647: a number cell without a fraction, or a text of digits.
std::optional<qint32> userId(const Workbook::Cell& cell);

// A day with its time of day: a date cell, a serial day number of the sheet's date system,
// or a text in the program's date-time format (dateTimeFormat) or in ISO form ("yyyy-MM-dd
// HH:mm:ss", with "T", without seconds, with fractions). Rounded to whole seconds; a time of
// day alone is no punch time.
std::optional<QDateTime> checkTime(const Workbook::Cell& cell, Workbook::DateSystem system,
                                   const QString& dateTimeFormat);

// A text of at most maxLength characters as the cell shows it; an empty cell gives a null
// text (stored as NULL).
std::optional<QString> text(const Workbook::Cell& cell, int maxLength);

struct Punch {
    qint32 userId = 0;
    QDateTime checkTime;   // naive wall clock
    QString checkType;     // null when the cell was empty
    QString source;        // null when the cell was empty
};

inline constexpr int kCheckTypeLength = 1;
inline constexpr int kSourceLength = 10;

// Columns 1 to 4 of one sheet row: employee ID, time, type, source.
std::optional<Punch> fromRow(const Workbook::Sheet& sheet, int row, const QString& dateTimeFormat);

} // namespace PunchCells
