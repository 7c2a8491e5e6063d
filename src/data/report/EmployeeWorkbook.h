#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// The listed employees as a one-sheet .xlsx workbook: row 1 the three column titles, then one
// row per employee (ID, name, department) in the list's order; columns 10, 20 and 30 wide.
namespace EmployeeWorkbook {

struct Row {
    qint64 userid = 0;
    QString name;
    QString dept; // the company name for an employee without department
};

// Writes under a temporary name and renames it over fileName when complete. False with *error.
bool write(const QString& fileName, const QString& sheetName, const QStringList& titles, const QList<Row>& rows,
           QString* error = nullptr);

} // namespace EmployeeWorkbook
