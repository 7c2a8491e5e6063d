/*
 * Writes the employee list to an .xlsx file through libxlsxwriter. write() lets ReplaceFileWith()
 * choose a temporary file and finish the replacement, while writeTo() fills that file and reports
 * the first error. An error in any cell therefore fails the whole export.
 */
#include "EmployeeWorkbook.h"

#include "ReplaceFile.h"

#include <QFile>

#include <xlsxwriter.h>

namespace EmployeeWorkbook {

namespace {

// A tab title the format refuses (too long, reserved characters) gives the default title.
QByteArray usableName(lxw_workbook* wb, const QString& wanted)
{
    const QByteArray name = wanted.toUtf8();
    if (!wanted.isEmpty() && workbook_validate_sheet_name(wb, name.constData()) == LXW_NO_ERROR)
        return name;
    return QByteArrayLiteral("Sheet1");
}

bool writeTo(const QString& path, const QString& sheetName, const QStringList& titles, const QList<Row>& rows, QString* error)
{
    lxw_workbook_options options{};
    // In this mode the library keeps only the current row in memory, so rows must be written from
    // top to bottom, as the loops below do.
    options.constant_memory = LXW_TRUE;
    lxw_workbook* wb = workbook_new_opt(QFile::encodeName(path).constData(), &options);
    if (!wb) {
        *error = QStringLiteral("Cannot create the workbook.");
        return false;
    }
    lxw_worksheet* ws = workbook_add_worksheet(wb, usableName(wb, sheetName).constData());
    if (!ws) {
        // Closing is also what frees the workbook, so it is needed on this path as well.
        workbook_close(wb);
        *error = QStringLiteral("Cannot add the sheet.");
        return false;
    }
    const double widths[] = {10, 20, 30};
    for (int c = 0; c < 3; ++c)
        worksheet_set_column(ws, lxw_col_t(c), lxw_col_t(c), widths[c], nullptr);
    lxw_error e = LXW_NO_ERROR;
    // Titles beyond the third are ignored, and an empty one leaves its cell unwritten.
    for (int c = 0; c < 3 && c < titles.size() && e == LXW_NO_ERROR; ++c)
        if (!titles.at(c).isEmpty())
            e = worksheet_write_string(ws, 0, lxw_col_t(c), titles.at(c).toUtf8().constData(), nullptr);
    for (qsizetype r = 0; r < rows.size() && e == LXW_NO_ERROR; ++r) {
        const Row& row = rows.at(r);
        const lxw_row_t line = lxw_row_t(r + 1);
        // Numbers are stored as doubles, which hold whole IDs exactly up to 2^53.
        e = worksheet_write_number(ws, line, 0, double(row.userid), nullptr);
        if (e == LXW_NO_ERROR && !row.name.isEmpty())
            e = worksheet_write_string(ws, line, 1, row.name.toUtf8().constData(), nullptr);
        if (e == LXW_NO_ERROR && !row.dept.isEmpty())
            e = worksheet_write_string(ws, line, 2, row.dept.toUtf8().constData(), nullptr);
    }
    // Runs even after a failed cell, to free the workbook. Its own error counts only if no earlier
    // one occurred, so the first cause is reported.
    const lxw_error closed = workbook_close(wb);
    if (e == LXW_NO_ERROR)
        e = closed;
    if (e != LXW_NO_ERROR) {
        *error = QString::fromUtf8(lxw_strerror(e));
        return false;
    }
    return true;
}

} // namespace

bool write(const QString& fileName, const QString& sheetName, const QStringList& titles, const QList<Row>& rows, QString* error)
{
    // writeTo() sets *error without a null check; the pointer it gets here is ReplaceFileWith()'s
    // own string, so callers of write() may still pass null.
    return ReplaceFileWith(
        fileName, [&](const QString& temp, QString* e) { return writeTo(temp, sheetName, titles, rows, e); }, error);
}

} // namespace EmployeeWorkbook
