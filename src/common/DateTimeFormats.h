#pragma once

#include <QLocale>
#include <QString>

// Display formats of dates and times (never used in SQL).
struct DateTimeFormats {
    QString dateFmt;      // e.g. "yyyy-MM-dd" or "MM/dd/yyyy"
    QString timeFmt;      // always "HH:mm:ss"
    QString dateTimeFmt;  // dateFmt + " " + timeFmt
};

// Builds the formats from the system short date format and date separator: a 10-character
// format is taken as it is, any other is rebuilt from its three parts in their order as "yyyy",
// "MM" and "dd" joined by the separator.
DateTimeFormats BuildDateTimeFormats(const QString& shortDateFormat, const QString& separator);
// The same from the system locale; a locale whose short format does not give ten-character
// numeric dates (month names, one-digit days) uses "yyyy-MM-dd".
DateTimeFormats BuildSystemDateTimeFormats();
DateTimeFormats BuildLocaleDateTimeFormats(const QLocale& locale);
