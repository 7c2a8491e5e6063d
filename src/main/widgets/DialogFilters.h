#pragma once

#include <QString>

// File-dialog filters from the language file's form "Description (*.x)|*.x|...".
// As a file dialog takes it: "Description (*.x);;...".
QString DialogFilter(const QString& languageFilter);
// For saving a workbook: the file written is .xlsx, so a pattern for .xls becomes one for .xlsx.
QString WorkbookSaveFilter(QString languageFilter);
// For opening a workbook: both kinds are read, so a pattern for either lists both.
QString WorkbookOpenFilter(QString languageFilter);
