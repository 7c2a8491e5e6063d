/*
 * Exports the result tables to an Excel workbook through libxlsxwriter. sheetHeader and sheetName
 * give the translated texts for a Sheet; write takes four of them and has writeTo fill the
 * temporary path that ReplaceFileWith supplies. writeTo draws columns, row counts and cell values
 * from ResultTables, so sheet n shows table n. The library assembles the file only in
 * workbook_close, which also frees the workbook, so each path that has created one must end with
 * it.
 */
#include "ResultWorkbook.h"

#include "LanguageFile.h"
#include "ReplaceFile.h"
#include "ReportTexts.h"
#include "ResultTables.h"

#include <QFileInfo>

#include <xlsxwriter.h>

namespace ResultWorkbook {

namespace {

const QString kSource = QStringLiteral("ReportSource");
const QString kExtension = QStringLiteral(".xlsx");

constexpr std::array<const char*, 4> kHeaders = {"Employee T&A Report", "Employee Daily T&A Report",
                                                 "Employee T&A General Report", "Employee Asking for Leave Report"};
constexpr std::array<const char*, 4> kNames = {"T&A Report", "Daily T&A Report", "General Report",
                                               "Asking For Leave Report"};
// Caption fills: dark red, indigo, green, dark yellow, as spreadsheet palettes name them.
constexpr std::array<lxw_color_t, 4> kCaptionFills = {0x800000, 0x333399, 0x008000, 0x808000};

// Excel refuses some tab titles (too long, reserved characters, twice the same): such a title
// is mended rather than failing the export.
QByteArray usableSheetName(lxw_workbook* wb, const QString& wanted, int sheet)
{
    QByteArray name = wanted.toUtf8();
    // The library also compares the name with the sheets already added, so each sheet must be
    // added before the next name is checked.
    if (workbook_validate_sheet_name(wb, name.constData()) == LXW_NO_ERROR)
        return name;
    QString mended = wanted;
    for (QChar c : QStringLiteral("[]:*?/\\"))
        mended.replace(c, u'_');
    // Excel allows 31 characters. The cut comes before the apostrophes are removed, because it can
    // leave one at the end, where Excel does not accept it.
    mended = LanguageFile::cut(mended, 31);
    while (mended.startsWith(u'\''))
        mended.remove(0, 1);
    while (mended.endsWith(u'\''))
        mended.chop(1);
    name = mended.toUtf8();
    // A duplicate title is still a duplicate after mending, and a title of apostrophes alone is
    // empty by now; on the second sheet both end up as "Sheet2".
    if (!mended.isEmpty() && workbook_validate_sheet_name(wb, name.constData()) == LXW_NO_ERROR)
        return name;
    return QStringLiteral("Sheet%1").arg(sheet).toUtf8();
}

bool writeTo(const QString& path, const StatRunResult& result, const std::array<Sheet, 4>& sheets, QString* error)
{
    lxw_workbook_options options{};
    // In this mode a row is flushed as soon as a later one begins, so cells must be written from
    // the top row down; going back to an earlier row does not work.
    options.constant_memory = LXW_TRUE; // rows go straight to disk: large runs stay small in memory
    lxw_workbook* wb = workbook_new_opt(QFile::encodeName(path).constData(), &options);
    if (!wb) {
        *error = QStringLiteral("Cannot create the workbook.");
        return false;
    }
    lxw_format* headerFormat = workbook_add_format(wb);
    format_set_font_name(headerFormat, "Arial Black");
    format_set_font_size(headerFormat, 12);
    format_set_font_color(headerFormat, LXW_COLOR_BLUE);
    lxw_format* integerFormat = workbook_add_format(wb);
    format_set_num_format(integerFormat, "General");
    lxw_format* floatFormat = workbook_add_format(wb);
    format_set_num_format(floatFormat, "######0.00");

    for (int s = 0; s < 4; ++s) {
        const int table = s + 1;
        const Sheet& sheet = sheets[size_t(s)];
        const QByteArray name = usableSheetName(wb, sheet.name, table);
        lxw_worksheet* ws = workbook_add_worksheet(wb, name.constData());
        if (!ws) {
            // Closing is what releases the workbook, so it is needed on failure too. Whatever it
            // writes goes to the temporary path, not to the chosen file.
            workbook_close(wb);
            *error = QStringLiteral("Cannot add the sheet %1.").arg(table);
            return false;
        }
        worksheet_set_footer(ws, "&CPage &P of &N");
        // A format object holds one fill, so each sheet gets its own caption format, while the
        // header and number formats are shared by all four.
        lxw_format* captionFormat = workbook_add_format(wb);
        format_set_bold(captionFormat);
        format_set_font_color(captionFormat, LXW_COLOR_WHITE);
        format_set_pattern(captionFormat, LXW_PATTERN_SOLID);
        format_set_bg_color(captionFormat, kCaptionFills[size_t(s)]);
        format_set_align(captionFormat, LXW_ALIGN_CENTER);

        const std::vector<ResultTables::Column> columns = ResultTables::columns(table);
        // Widths are in characters: 16 for text columns, 10 for numbers.
        for (size_t c = 0; c < columns.size(); ++c)
            worksheet_set_column(ws, lxw_col_t(c), lxw_col_t(c), columns[c].kind == ResultTables::Kind::Text ? 16 : 10, nullptr);
        worksheet_write_string(ws, 0, 0, sheet.header.toUtf8().constData(), headerFormat);
        for (size_t c = 0; c < columns.size(); ++c) {
            // The choice is made column by column: if 3 titles are passed for the 4 columns of
            // table 1, the last column takes its built-in title.
            const QString title = c < size_t(sheet.titles.size()) ? sheet.titles.at(qsizetype(c)) : columns[c].title;
            worksheet_write_string(ws, 1, lxw_col_t(c), title.toUtf8().constData(), captionFormat);
        }
        const int rows = ResultTables::rowCount(table, result);
        for (int r = 0; r < rows; ++r) {
            // Rows count from 0, with the header in row 0 and the titles in row 1. Table row 0
            // therefore lands in row 2, which Excel shows as 3.
            const lxw_row_t row = lxw_row_t(r + 2);
            for (size_t c = 0; c < columns.size(); ++c) {
                const QVariant v = ResultTables::value(table, result, r, int(c));
                lxw_error e = LXW_NO_ERROR;
                switch (columns[c].kind) {
                case ResultTables::Kind::Integer:
                    e = worksheet_write_number(ws, row, lxw_col_t(c), v.toDouble(), integerFormat);
                    break;
                case ResultTables::Kind::Float:
                    e = worksheet_write_number(ws, row, lxw_col_t(c), v.toDouble(), floatFormat);
                    break;
                case ResultTables::Kind::Text: {
                    const QString text = v.toString();
                    // An empty text leaves the cell out altogether, and e stays at LXW_NO_ERROR.
                    if (!text.isEmpty())
                        e = worksheet_write_string(ws, row, lxw_col_t(c), text.toUtf8().constData(), nullptr);
                    break;
                }
                }
                // Too many rows show up here as well: Excel ends at 1,048,576 rows and two are
                // taken by header and titles, so the 1,048,575th table row is refused.
                if (e != LXW_NO_ERROR) {
                    workbook_close(wb);
                    *error = QString::fromUtf8(lxw_strerror(e));
                    return false;
                }
            }
        }
    }
    // Errors in writing the file itself, such as a full disk, appear only now, so success cannot
    // be reported any earlier.
    const lxw_error e = workbook_close(wb);
    if (e != LXW_NO_ERROR) {
        *error = QString::fromUtf8(lxw_strerror(e));
        return false;
    }
    return true;
}

} // namespace

QString fileName(const QString& chosen)
{
    const int slash = int(chosen.lastIndexOf(u'/'));
    const int dot = int(chosen.lastIndexOf(u'.'));
    // Both searches give -1 when they find nothing, so a plain "report" fails this test and gets
    // the extension appended. In "a.b/report" the dot at 1 lies before the slash at 3 and belongs
    // to the folder. In "a.b/report.xls" the last dot is at 10, and the result is
    // "a.b/report.xlsx".
    if (dot > slash) {
        if (chosen.mid(dot) == kExtension)
            return chosen;
        return chosen.left(dot) + kExtension;
    }
    return chosen + kExtension;
}

QString sheetHeader(const LanguageFile& language, int sheet, const QDate& firstDay, const QDate& lastDay,
                    const QString& dateFmt)
{
    // Sheets count from 1 to 4 here; for any other number, at throws std::out_of_range.
    const QString text = language.text(kSource, QStringLiteral("ExcelSheet%1").arg(sheet),
                                       QString::fromUtf8(kHeaders.at(size_t(sheet - 1))));
    return QString(10, u' ') + ReportPeriodText(language, firstDay, lastDay, dateFmt) + QStringLiteral("  ") + text;
}

QString sheetName(const LanguageFile& language, int sheet)
{
    return language.text(kSource, QStringLiteral("ExcelSheet%1.Title").arg(sheet), QString::fromUtf8(kNames.at(size_t(sheet - 1))));
}

bool write(const QString& fileName, const StatRunResult& result, const std::array<Sheet, 4>& sheets, QString* error)
{
    return ReplaceFileWith(
        fileName, [&](const QString& temp, QString* e) { return writeTo(temp, result, sheets, e); }, error);
}

} // namespace ResultWorkbook
