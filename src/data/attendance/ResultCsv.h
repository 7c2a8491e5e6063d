#pragma once

#include "StatRun.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>

class QIODevice;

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

// Called once with row 0 before a file's rows and after each row: rows written, rows of the file.
using RowProgress = std::function<void(int row, int rowCount)>;

// One file's bytes (UTF-8, lines ended by CR LF) written to out as they are made, in blocks of
// a quarter of a megabyte: the same bytes as lines() joined. False when out refuses a write.
bool write(QIODevice& out, int file, const StatRunResult& result, const QStringList& titles,
           const RowProgress& progress = {});

// Writes the four files into folder (ending in "/"); titles[i] for file i + 1, a missing or
// empty entry takes the default titles. False with *error when a file cannot be written.
bool writeAll(const QString& folder, const StatRunResult& result, const QList<QStringList>& titles = {},
              QString* error = nullptr);

} // namespace ResultCsv
