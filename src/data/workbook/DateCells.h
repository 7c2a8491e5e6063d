#pragma once

#include "Workbook.h"

// Dates in workbooks are serial day numbers with a number format that shows them as dates.
namespace Workbook::DateCells {

enum class Kind { None, Date, Time };

// What a number format shows: a day (perhaps with a time), a time of day alone, or a number.
// numFmtId is the format's number (below 164 the built-in formats), code its text when the file
// defines it.
Kind kindOfFormat(int numFmtId, const QString& code);

// A Date cell from a serial day number; a time alone (Kind::Time) keeps only the fraction.
// Serials the calendar cannot hold (negative, beyond year 9999, not finite) stay numbers.
Cell fromSerial(double serial, DateSystem system, Kind kind);

} // namespace Workbook::DateCells
