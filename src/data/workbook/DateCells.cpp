#include "DateCells.h"

#include <cmath>

namespace Workbook::DateCells {

namespace {

constexpr double kLastSerial = 2958465; // 9999-12-31 in the 1900 system

Kind kindOfBuiltIn(int id)
{
    // The built-in formats of every locale: 14-17 and 22 days, 18-21 and 45-47 times; 27-36 and
    // 50-58 are the East Asian locales' own date and time formats.
    if ((id >= 14 && id <= 17) || id == 22 || (id >= 27 && id <= 31) || id == 36 || (id >= 50 && id <= 58))
        return Kind::Date;
    if ((id >= 18 && id <= 21) || (id >= 45 && id <= 47) || (id >= 32 && id <= 35))
        return Kind::Time;
    return Kind::None;
}

} // namespace

Kind kindOfFormat(int numFmtId, const QString& code)
{
    if (code.isEmpty())
        return kindOfBuiltIn(numFmtId);
    // The first section decides (positive numbers). Quoted text, escaped characters and
    // bracketed colours or conditions say nothing about dates; elapsed times ([h], [mm]) do.
    QString plain;
    bool elapsed = false;
    for (qsizetype i = 0; i < code.size(); ++i) {
        const QChar c = code.at(i);
        if (c == u';')
            break;
        if (c == u'"') {
            const qsizetype end = code.indexOf(u'"', i + 1);
            i = end < 0 ? code.size() : end;
        } else if (c == u'\\' || c == u'_' || c == u'*') {
            ++i;
        } else if (c == u'[') {
            const qsizetype end = code.indexOf(u']', i + 1);
            const QString inside = code.mid(i + 1, (end < 0 ? code.size() : end) - i - 1).toLower();
            if (!inside.isEmpty() && inside.count(inside.at(0)) == inside.size()
                && QStringLiteral("hms").contains(inside.at(0)))
                elapsed = true;
            i = end < 0 ? code.size() : end;
        } else {
            plain += c.toLower();
        }
    }
    plain.remove(QStringLiteral("am/pm"));
    const bool amPm = plain.contains(QStringLiteral("a/p"));
    plain.remove(QStringLiteral("a/p"));
    const bool time = elapsed || amPm || plain.contains(u'h') || plain.contains(u's');
    const bool date = plain.contains(u'y') || plain.contains(u'd') || (!time && plain.contains(u'm'));
    if (date)
        return Kind::Date;
    return time ? Kind::Time : Kind::None;
}

Cell fromSerial(double serial, DateSystem system, Kind kind)
{
    Cell cell;
    if (kind == Kind::None || !std::isfinite(serial) || serial < 0 || serial > kLastSerial + 1) {
        cell.type = CellType::Number;
        cell.number = serial;
        return cell;
    }
    double whole = std::floor(serial);
    qint64 seconds = qint64(std::llround((serial - whole) * 86400.0));
    if (seconds >= 86400) {
        whole += 1;
        seconds -= 86400;
    }
    cell.type = CellType::Date;
    cell.seconds = int(seconds);
    const qint64 day = qint64(whole);
    if (kind == Kind::Time || (system == DateSystem::Days1900 && day == 0))
        return cell; // a time of day alone (serial 0 is no day in the 1900 system)
    if (system == DateSystem::Days1904) {
        cell.date = QDate(1904, 1, 1).addDays(day);
    } else if (day == 60) {
        // The 1900 system counts a 29 February 1900 that never was; the nearest real day.
        cell.date = QDate(1900, 2, 28);
    } else {
        cell.date = QDate(1899, 12, day < 60 ? 31 : 30).addDays(day);
    }
    return cell;
}

} // namespace Workbook::DateCells
