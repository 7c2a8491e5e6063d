/*
 * Converts the cells of one sheet row into a punch. Each column has its own converter that returns
 * nothing for a value it cannot take, and fromRow() gives a punch only when all four succeed.
 * Times end up as wall-clock values whether they come from a date cell, a serial number or text.
 */
#include "PunchCells.h"

#include "DateCells.h"
#include "DateText.h"

#include <cmath>
#include <limits>

namespace PunchCells {

using Workbook::Cell;
using Workbook::CellType;

std::optional<qint32> userId(const Cell& cell)
{
    qint64 id = -1;
    if (cell.type == CellType::Number) {
        // The range test has to come before the cast, because casting a double that qint64 cannot
        // hold is undefined. 12.5 fails the floor test.
        if (!std::isfinite(cell.number) || cell.number != std::floor(cell.number) || std::fabs(cell.number) > 1e12)
            return std::nullopt;
        id = qint64(cell.number);
    } else if (cell.type == CellType::Text) {
        bool ok = false;
        id = cell.text.trimmed().toLongLong(&ok);
        if (!ok)
            return std::nullopt;
    } else {
        return std::nullopt;
    }
    // Both branches meet here, so a number cell and a text share the same limits; -1 and
    // 2147483648 are refused.
    if (id < 0 || id > std::numeric_limits<qint32>::max())
        return std::nullopt;
    return qint32(id);
}

namespace {

// A day and a time of day parsed apart, so that no time zone ever shifts the value.
QDateTime parseApart(const QString& text, const QString& dateFormat, const QStringList& timeFormats)
{
    qsizetype gap = text.indexOf(u' ');
    if (gap < 0)
        gap = text.indexOf(u'T');
    // No separator means a day without a time, or a time alone; neither is a punch time.
    if (gap <= 0)
        return {};
    const QDate date = QDate::fromString(text.left(gap), dateFormat);
    if (!date.isValid())
        return {};
    const QString timeText = text.mid(gap + 1).trimmed();
    for (const QString& f : timeFormats) {
        const QTime time = QTime::fromString(timeText, f);
        if (!time.isValid())
            continue;
        const QDateTime whole = DateText::wallClock(date, time);
        // The second is added to the whole date-time, not to the time alone, so 23:59:59.700 moves
        // on to midnight of the next day.
        return time.msec() >= 500 ? whole.addSecs(1) : whole;
    }
    return {};
}

QDateTime fromText(const QString& raw, const QString& dateTimeFormat)
{
    const QString t = raw.trimmed();
    if (t.isEmpty())
        return {};
    // The program's own form: its date format, a blank, "HH:mm:ss".
    const qsizetype blank = dateTimeFormat.indexOf(u' ');
    // The format is split at its first blank into day and time parts. A text with a "T" skips this
    // step, and one that does not fit the program's format still gets its chance as ISO below.
    if (blank > 0 && !t.contains(u'T')) {
        const QDateTime own = parseApart(t, dateTimeFormat.left(blank), {dateTimeFormat.mid(blank + 1)});
        if (own.isValid())
            return own;
    }
    return parseApart(t, QStringLiteral("yyyy-MM-dd"),
                      {QStringLiteral("HH:mm:ss"), QStringLiteral("HH:mm:ss.z"), QStringLiteral("HH:mm")});
}

} // namespace

std::optional<QDateTime> checkTime(const Cell& cell, Workbook::DateSystem system, const QString& dateTimeFormat)
{
    Cell dated = cell;
    // A serial number becomes a date cell first, so numbers and real date cells share one path. If
    // it gives no valid date, value stays invalid and nothing is returned.
    if (cell.type == CellType::Number)
        dated = Workbook::DateCells::fromSerial(cell.number, system, Workbook::DateCells::Kind::Date);
    QDateTime value;
    if (dated.type == CellType::Date && dated.date.isValid())
        value = DateText::wallClock(dated.date, dated.seconds);
    else if (cell.type == CellType::Text)
        value = fromText(cell.text, dateTimeFormat);
    if (!value.isValid())
        return std::nullopt;
    return value;
}

std::optional<QString> text(const Cell& cell, int maxLength)
{
    if (cell.isEmpty())
        return QString();
    const QString value = cell.toText();
    // A text that is too long is refused, not cut, which makes the whole row fail.
    if (value.size() > maxLength)
        return std::nullopt;
    return value;
}

std::optional<Punch> fromRow(const Workbook::Sheet& sheet, int row, const QString& dateTimeFormat)
{
    const auto id = userId(sheet.cell(row, 1));
    const auto time = checkTime(sheet.cell(row, 2), sheet.dateSystem, dateTimeFormat);
    const auto type = text(sheet.cell(row, 3), kCheckTypeLength);
    const auto source = text(sheet.cell(row, 4), kSourceLength);
    // An empty type or source cell passes, since its optional holds a null text; !type and !source
    // are true only for a text over its length.
    if (!id || !time || !type || !source)
        return std::nullopt;
    return Punch{*id, *time, *type, *source};
}

} // namespace PunchCells
