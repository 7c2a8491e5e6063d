#pragma once

#include "Workbook.h"

#include <QSqlDatabase>
#include <QString>

#include <functional>
#include <optional>

// The answer to a changed employee found by an import.
enum class ImportAnswer { Overwrite = 1, Skip = 2, OverwriteAll = 3, SkipAll = 4 };

// An employee of the sheet whose stored name or department differs.
struct ImportConflict {
    qint64 userid = 0;
    QString stored; // name + ";" + department text, as stored
    QString sheet;  // the same from the sheet
};

struct ImportTotals {
    int total = 0;     // rows read
    int succeeded = 0; // rows imported, or already equal
    bool departmentsCreated = false;
    bool failed = false; // the file could not be read, or a department could not be written
    QString error;       // for logs
};

// Imports employees from the first sheet of a workbook: row 1 titles, then one employee per
// row with the ID in column A, the name in B and the department in C (the company name, or
// nothing, for no department), up to the first row without an ID.
class EmployeeImport
{
public:
    static constexpr int kMaxRows = 5000; // the employee limit

    using Ask = std::function<ImportAnswer(const ImportConflict&)>;

    EmployeeImport(QSqlDatabase db, QString companyName) : m_db(std::move(db)), m_company(std::move(companyName)) {}

    // An employee ID of the sheet: a whole number from 1 to 2^31-1 after trimming, written as
    // digits or held as a number ("12", 12.0); nothing otherwise.
    static std::optional<qint64> idOf(const Workbook::Cell& cell);

    // Reads the file and imports its rows (never the database's own files). ask is called for each changed employee until an
    // answer for all is given; eachRow runs before every row (the window's message pump).
    ImportTotals importFile(const QString& path, const Ask& ask, const std::function<void()>& eachRow = {});
    // Imports the rows of a sheet already read.
    ImportTotals importSheet(const Workbook::Sheet& sheet, const Ask& ask, const std::function<void()>& eachRow = {});

private:
    QSqlDatabase m_db;
    QString m_company;
};
