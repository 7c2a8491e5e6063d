#pragma once

#include "StatRun.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <array>

class LanguageFile;

// The result tables as one .xlsx workbook of four sheets (punch list, daily details, summary,
// leave list): on each sheet a header line, the column titles, then one row per table row.
// Whole numbers carry the format "General", fractional ones "######0.00".
namespace ResultWorkbook {

struct Sheet {
    QString header; // the line above the column titles
    QString name;   // the tab title
    QStringList titles;
};

// The chosen name with the extension ".xlsx": a name without one gets it appended, any other
// extension (".xls", ".XLSX", ".txt") is replaced. The extension is what follows the last "."
// of the file name itself (not of its folder).
QString fileName(const QString& chosen);

// Ten blanks, the period, two blanks and ReportSource/ExcelSheet<n>.
QString sheetHeader(const LanguageFile& language, int sheet, const QDate& firstDay, const QDate& lastDay,
                    const QString& dateFmt);
// ReportSource/ExcelSheet<n>.Title.
QString sheetName(const LanguageFile& language, int sheet);

// Writes the workbook under a temporary name and renames it over fileName. False with *error.
bool write(const QString& fileName, const StatRunResult& result, const std::array<Sheet, 4>& sheets,
           QString* error = nullptr);

} // namespace ResultWorkbook
