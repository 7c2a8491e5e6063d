#include "XlsSheet.h"

#include "SheetTrim.h"
#include "XlsDateText.h"

#include <QFile>
#include <QFileInfo>

#include <freexl.h>

#include <algorithm>

namespace Workbook {

namespace {

// Closes the library's handle on every return path (it must be closed even after a failed open).
struct XlsHandle {
    const void* handle = nullptr;
    ~XlsHandle()
    {
        if (handle)
            freexl_close(handle);
    }
};

Result failure(Error error, const QString& detail)
{
    Result r;
    r.error = error;
    r.detail = detail;
    return r;
}

QString libraryError(const char* step, int code)
{
    return QStringLiteral("%1 failed (%2).").arg(QLatin1String(step)).arg(code);
}

XlsDateText::Form formOf(unsigned char type)
{
    if (type == FREEXL_CELL_DATE)
        return XlsDateText::Form::Date;
    return type == FREEXL_CELL_DATETIME ? XlsDateText::Form::DateTime : XlsDateText::Form::Time;
}

Cell cellOf(const FreeXL_CellValue& v)
{
    Cell cell;
    switch (v.type) {
    case FREEXL_CELL_INT:
        cell.type = CellType::Number;
        cell.number = v.value.int_value;
        break;
    case FREEXL_CELL_DOUBLE:
        cell.type = CellType::Number;
        cell.number = v.value.double_value;
        break;
    case FREEXL_CELL_TEXT:
    case FREEXL_CELL_SST_TEXT:
        cell.type = CellType::Text;
        cell.text = QString::fromUtf8(v.value.text_value);
        if (cell.text.isEmpty())
            cell.type = CellType::Empty;
        break;
    case FREEXL_CELL_DATE:
    case FREEXL_CELL_DATETIME:
    case FREEXL_CELL_TIME:
        cell = XlsDateText::cell(v.value.text_value, formOf(v.type));
        break;
    default:
        break;
    }
    return cell;
}

} // namespace

Result readXlsSheet(const QString& path, const Limits& limits)
{
    // The library reads the whole file into memory: the size is checked first.
    const QFileInfo info(path);
    if (info.size() > limits.maxBytes)
        return failure(Error::TooLarge, QStringLiteral("The workbook is larger than %1 bytes.").arg(limits.maxBytes));

    XlsHandle xls;
    int rc = freexl_open(QFile::encodeName(path).constData(), &xls.handle);
    if (rc != FREEXL_OK)
        return failure(Error::Damaged, libraryError("Opening the workbook", rc));

    unsigned int value = 0;
    if (freexl_get_info(xls.handle, FREEXL_BIFF_PASSWORD, &value) == FREEXL_OK && value == FREEXL_BIFF_OBFUSCATED)
        return failure(Error::Damaged, QStringLiteral("The workbook is protected by a password."));
    unsigned int sheets = 0;
    if (freexl_get_info(xls.handle, FREEXL_BIFF_SHEET_COUNT, &sheets) != FREEXL_OK || sheets == 0)
        return failure(Error::Damaged, QStringLiteral("The workbook has no worksheet."));

    Result result;
    if (freexl_get_info(xls.handle, FREEXL_BIFF_DATEMODE, &value) == FREEXL_OK && value == FREEXL_BIFF_DATEMODE_1904)
        result.sheet.dateSystem = DateSystem::Days1904;
    const char* name = nullptr;
    if (freexl_get_worksheet_name(xls.handle, 0, &name) == FREEXL_OK && name)
        result.sheet.name = QString::fromUtf8(name);

    rc = freexl_select_active_worksheet(xls.handle, 0);
    if (rc != FREEXL_OK)
        return failure(Error::Damaged, libraryError("Selecting the worksheet", rc));
    unsigned int rows = 0;
    unsigned short columns = 0;
    rc = freexl_worksheet_dimensions(xls.handle, &rows, &columns);
    if (rc != FREEXL_OK)
        return failure(Error::Damaged, libraryError("Reading the sheet's size", rc));

    const unsigned int rowCount = std::min<unsigned int>(rows, unsigned(std::max(limits.maxRows, 0)));
    const unsigned short columnCount = std::min<unsigned short>(columns, (unsigned short)std::clamp(limits.maxColumns, 0, 65535));
    result.sheet.rows.reserve(rowCount);
    for (unsigned int r = 0; r < rowCount; ++r) {
        QList<Cell> cells;
        cells.reserve(columnCount);
        for (unsigned short c = 0; c < columnCount; ++c) {
            FreeXL_CellValue v{};
            rc = freexl_get_cell_value(xls.handle, r, c, &v);
            if (rc != FREEXL_OK)
                return failure(Error::Damaged, libraryError("Reading a cell", rc));
            cells.append(cellOf(v));
        }
        result.sheet.rows.append(std::move(cells));
    }
    trimEmptyEnds(result.sheet);
    return result;
}

} // namespace Workbook
