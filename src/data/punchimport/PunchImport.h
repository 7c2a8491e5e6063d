#pragma once

#include "Workbook.h"

#include <QSqlDatabase>
#include <QString>

class Database;

// Clock records loaded from a workbook's first sheet: row 1 holds titles; from row 2 each row is
// one record (employee ID, time, type, source) up to the first row whose ID cell is empty, and
// at most up to row 65535. Every row read is counted; a row whose cells do not convert, or a
// punch already stored (same employee, same time), is counted and not stored, and the import
// goes on. The employee need not exist.
namespace PunchImport {

inline constexpr int kFirstRow = 2;
inline constexpr int kLastRow = 65535;

struct Result {
    enum class Outcome { Done, FileError, DatabaseError };
    Outcome outcome = Outcome::Done;
    int total = 0;    // rows read
    int success = 0;  // rows stored
    QString detail;   // the reader's or the database's text

    bool ok() const { return outcome == Outcome::Done; }
};

// Stores the sheet's records in one transaction. A database error other than a punch already
// stored rolls the whole import back (DatabaseError, nothing stored).
Result importSheet(const QSqlDatabase& db, const Workbook::Sheet& sheet, const QString& dateTimeFormat);

// Reads the file's first sheet and stores it. A file that is no readable workbook, and the
// database's own files (which only SQLite may open), give FileError with nothing stored.
Result importFile(Database& database, const QString& path, const QString& dateTimeFormat);

} // namespace PunchImport
