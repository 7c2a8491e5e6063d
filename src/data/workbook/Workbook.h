#pragma once

#include <QDate>
#include <QList>
#include <QString>

// Reading one sheet of a spreadsheet file: the old binary workbook (.xls) or the zipped XML
// workbook (.xlsx), told apart by the file's first bytes, never by its name. A file is outside
// input: every read is bounded (rows, columns, bytes) and entity declarations are refused.
namespace Workbook {

enum class CellType { Empty, Number, Text, Date, Bool };

// One cell as the file holds it.
struct Cell {
    CellType type = CellType::Empty;
    double number = 0;  // Number; Bool: 1 true, 0 false (an .xls gives its booleans as Numbers)
    QString text;       // Text (formula results that are text too, error values as "#N/A" ...)
    QDate date;         // Date: the day; null for a time of day alone
    int seconds = 0;    // Date: seconds since midnight

    bool isEmpty() const { return type == CellType::Empty; }
    // The value as a person reads it: a whole number without decimals ("12", not "12.0"),
    // other numbers with up to 15 significant digits, "TRUE"/"FALSE", a date as "yyyy-MM-dd",
    // a date with a time as "yyyy-MM-dd HH:mm:ss", a time alone as "HH:mm:ss", text as it is.
    QString toText() const;
};

// The day that serial number 0 names: 1899-12-31 (with the fictitious 1900-02-29 of serial 60)
// or 1904-01-01. Dates are already converted; the system is reported for callers that meet
// serial numbers in Number cells.
enum class DateSystem { Days1900, Days1904 };

struct Sheet {
    QString name;
    DateSystem dateSystem = DateSystem::Days1900;
    // rows[0] is row 1 of the sheet; a row holds its cells from column A on, without trailing
    // empty cells; rows after the last non-empty one are not kept.
    QList<QList<Cell>> rows;

    // A cell by its sheet position (row 1 and column 1 are "A1"); an empty cell outside.
    const Cell& cell(int row, int column) const;
};

struct Limits {
    int maxRows = 65536;                  // rows read from the top; further rows are ignored
    int maxColumns = 256;                 // columns read from A; further columns are ignored
    qint64 maxBytes = 64 * 1024 * 1024;   // an .xls file, or each part unzipped from an .xlsx
};

enum class Error {
    None,
    CannotOpen,   // missing or unreadable file
    NotAWorkbook, // neither kind of workbook
    Damaged,      // a workbook that cannot be read (broken, encrypted, unsupported parts)
    TooLarge,     // over Limits::maxBytes
};

struct Result {
    Error error = Error::None;
    QString detail; // for logs; the user sees the caller's own notice
    Sheet sheet;

    bool ok() const { return error == Error::None; }
};

// Reads the sheet that the workbook shows first when it is opened (the active tab of an .xlsx;
// the first worksheet of an .xls).
Result readFirstSheet(const QString& path, const Limits& limits = {});

} // namespace Workbook
