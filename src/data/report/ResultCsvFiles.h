#pragma once

#include "StatRun.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

// The four comma-separated files "Data1.csv" .. "Data4.csv" of the result tables, in the lines
// ResultCsv makes. Each file is written under a temporary name and renamed over the old one, so
// a failed write keeps the file it would have replaced; files written before a failure remain.
namespace ResultCsvFiles {

// folder + "Data<n>.csv" for n = 1..4; a "/" is added to the folder unless it ends with one.
QStringList fileNames(QString folder);

// Called once with row 0 before each file's rows and after each row: file 1..4, rows written,
// rows of that file.
using Progress = std::function<void(int file, int row, int rowCount)>;

// titles[i] are the column titles of file i + 1 (the grids' titles). False with *error, and
// *failedFile set, when a file cannot be written.
bool writeAll(const QString& folder, const StatRunResult& result, const QList<QStringList>& titles,
              const Progress& progress = {}, QString* error = nullptr, QString* failedFile = nullptr);

} // namespace ResultCsvFiles
