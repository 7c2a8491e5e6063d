#pragma once

#include "StatRun.h"

#include <QString>
#include <QStringList>

// The four result tables as comma-separated files "Data1.csv" .. "Data4.csv": a line of column
// titles, then one line per row in the table's order, each line ended by CR LF. A value that
// holds a comma, a quote or a line break is quoted (quotes doubled); numbers use "." as the
// decimal point. A text that begins with "=", "+", "-", "@", a tab or a carriage return and is
// not a plain number gets a leading apostrophe, so that a spreadsheet shows it as text instead
// of running it as a formula.
namespace ResultCsv {

// Column titles of one file (the punch list 1, the daily details 2, the summary 3, the leave
// list 4) as the report grids show them by default.
QStringList defaultTitles(int file);
// Field names of one file's columns, in column order.
QStringList fieldNames(int file);

// One value as the files write it.
QString quote(const QString& value);
QString number(double value);

// The lines of one file (title line included), without line ends.
QStringList lines(int file, const StatRunResult& result, const QStringList& titles);

// Writes the four files into folder (ending in "/"); titles[i] for file i + 1, a missing or
// empty entry takes the default titles. False with *error when a file cannot be written.
bool writeAll(const QString& folder, const StatRunResult& result, const QList<QStringList>& titles = {},
              QString* error = nullptr);

} // namespace ResultCsv
