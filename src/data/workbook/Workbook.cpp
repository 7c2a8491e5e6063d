#include "Workbook.h"

#include "XlsSheet.h"
#include "XlsxSheet.h"

#include <QFile>
#include <QTime>

#include <cmath>

namespace Workbook {

namespace {

// The compound-file signature of binary workbooks, and a zip archive's local file header.
const QByteArray kCompoundFile = QByteArray::fromHex("d0cf11e0a1b11ae1");
const QByteArray kZip = QByteArrayLiteral("PK\x03\x04");

QString numberText(double n)
{
    if (std::isfinite(n) && n == std::floor(n) && std::fabs(n) < 1e15)
        return QString::number(qint64(n));
    return QString::number(n, 'g', 15);
}

} // namespace

QString Cell::toText() const
{
    switch (type) {
    case CellType::Empty:
        return {};
    case CellType::Number:
        return numberText(number);
    case CellType::Text:
        return text;
    case CellType::Bool:
        return number != 0 ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
    case CellType::Date: {
        const QString time = QTime(0, 0).addSecs(seconds).toString(QStringLiteral("HH:mm:ss"));
        if (!date.isValid())
            return time;
        const QString day = date.toString(QStringLiteral("yyyy-MM-dd"));
        return seconds == 0 ? day : day + u' ' + time;
    }
    }
    return {};
}

const Cell& Sheet::cell(int row, int column) const
{
    static const Cell empty;
    if (row < 1 || column < 1 || row > rows.size())
        return empty;
    const QList<Cell>& cells = rows.at(row - 1);
    return column > cells.size() ? empty : cells.at(column - 1);
}

Result readFirstSheet(const QString& path, const Limits& limits)
{
    Result result;
    QByteArray head;
    {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            result.error = Error::CannotOpen;
            result.detail = file.errorString();
            return result;
        }
        head = file.read(8);
    }
    if (head.startsWith(kCompoundFile))
        return readXlsSheet(path, limits);
    if (head.startsWith(kZip))
        return readXlsxSheet(path, limits);
    result.error = Error::NotAWorkbook;
    result.detail = QStringLiteral("The file is neither kind of workbook.");
    return result;
}

} // namespace Workbook
