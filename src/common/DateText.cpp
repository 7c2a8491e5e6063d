#include "DateText.h"


namespace DateText {

QDateTime wallClock(const QDate& date, const QTime& time)
{
    // Milliseconds are dropped, and an invalid time becomes midnight.
    const QTime t = time.isValid() ? QTime(time.hour(), time.minute(), time.second()) : QTime(0, 0);
    return QDateTime(date, t, Qt::UTC);
}

QDateTime wallClock(const QDate& date, int secondsOfDay)
{
    // Seconds beyond a day carry over: 90000 gives 01:00:00 on the next day, and -1 gives 23:59:59
    // on the day before.
    return QDateTime(date, QTime(0, 0), Qt::UTC).addSecs(secondsOfDay);
}

// Copies the fields instead of converting: 14:30 at UTC+2 stays 14:30 and does not become 12:30.
QDateTime asWallClock(const QDateTime& value)
{
    if (!value.isValid())
        return {};
    return wallClock(value.date(), value.time());
}

namespace {

template <typename Char>
void put(Char*& out, int value, int digits)
{
    for (int i = digits - 1; i >= 0; --i) {
        out[i] = Char('0' + value % 10);
        value /= 10;
    }
    out += digits;
}

// "yyyy-MM-dd HH:mm:ss" written by hand: downloads and imports format one of these per punch.
template <typename Char>
void putDateTime(Char* out, const QDate& d, const QTime& t)
{
    int year = 0, month = 0, day = 0;
    d.getDate(&year, &month, &day);
    put(out, year, 4);
    *out++ = Char('-');
    put(out, month, 2);
    *out++ = Char('-');
    put(out, day, 2);
    *out++ = Char(' ');
    put(out, t.hour(), 2);
    *out++ = Char(':');
    put(out, t.minute(), 2);
    *out++ = Char(':');
    put(out, t.second(), 2);
}

} // namespace

QString toDb(const QDateTime& value)
{
    if (!value.isValid())
        return {};
    const QDate d = value.date();
    if (d.year() < 0 || d.year() > 9999)
        return value.toString(QLatin1String(kDbDateTimeFormat));
    QString text(19, Qt::Uninitialized);
    putDateTime(reinterpret_cast<char16_t*>(text.data()), d, value.time());
    return text;
}

int toDb(const QDateTime& value, char* out)
{
    if (!value.isValid())
        return 0;
    const QDate d = value.date();
    if (d.year() < 0 || d.year() > 9999)
        return 0;
    putDateTime(out, d, value.time());
    return 19;
}

QString toDb(const QDate& value)
{
    return value.isValid() ? value.toString(QLatin1String(kDbDateFormat)) : QString();
}

QString dayStart(const QDate& day)
{
    return toDb(day) + QStringLiteral(" 00:00:00");
}

// Stored times have whole seconds, so 23:59:59 is the last one of the day and serves as an
// inclusive bound.
QString dayEnd(const QDate& day)
{
    return toDb(day) + QStringLiteral(" 23:59:59");
}

namespace {

// "yyyy-MM-dd HH:mm:ss" (or with "T"), read by hand: this form is by far the most common and
// QDateTime::fromString is slow enough to matter when a period's punches are read.
bool parseFixed(const QString& t, QDate* date, QTime* time)
{
    // Checked first, because the fixed positions read below rely on this length.
    if (t.size() != 19)
        return false;
    auto num = [&t](int from, int len, int* out) {
        int v = 0;
        for (int i = from; i < from + len; ++i) {
            const char16_t c = t.at(i).unicode();
            if (c < u'0' || c > u'9')
                return false;
            v = v * 10 + int(c - u'0');
        }
        *out = v;
        return true;
    };
    int y, mo, d, h, mi, s;
    if (t.at(4) != u'-' || t.at(7) != u'-' || (t.at(10) != u' ' && t.at(10) != u'T') || t.at(13) != u':' || t.at(16) != u':')
        return false;
    if (!num(0, 4, &y) || !num(5, 2, &mo) || !num(8, 2, &d) || !num(11, 2, &h) || !num(14, 2, &mi) || !num(17, 2, &s))
        return false;
    *date = QDate(y, mo, d);
    *time = QTime(h, mi, s);
    // Rejects digits that form no real date or time, such as 2024-02-30. The outputs are set by
    // then, so use them only when this returns true.
    return date->isValid() && time->isValid();
}

} // namespace

QDateTime parseDbDateTime(const QString& text)
{
    const QString t = text.trimmed();
    QDate date;
    QTime time;
    if (parseFixed(t, &date, &time))
        return wallClock(date, time);
    // Takes the forms with milliseconds, without seconds or with a date alone; wallClock() cuts
    // the fraction, and a bare date becomes midnight.
    for (const char* f : {"yyyy-MM-dd HH:mm:ss", "yyyy-MM-ddTHH:mm:ss", "yyyy-MM-dd HH:mm:ss.zzz",
                          "yyyy-MM-ddTHH:mm:ss.zzz", "yyyy-MM-dd HH:mm", "yyyy-MM-dd"}) {
        const QDateTime d = QDateTime::fromString(t, QLatin1String(f));
        if (d.isValid())
            return wallClock(d.date(), d.time());
    }
    return {};
}

QDateTime dateTimeFromDb(const QVariant& value)
{
    if (value.isNull())
        return {};
    switch (value.metaType().id()) {
    case QMetaType::QDateTime:
        return asWallClock(value.toDateTime());
    case QMetaType::QDate:
        return wallClock(value.toDate(), QTime(0, 0));
    default:
        return parseDbDateTime(value.toString());
    }
}

QDate dateFromDb(const QVariant& value)
{
    if (value.isNull())
        return {};
    if (value.metaType().id() == QMetaType::QDate)
        return value.toDate();
    if (value.metaType().id() == QMetaType::QDateTime)
        return value.toDateTime().date();
    const QString t = value.toString().trimmed();
    // Only the first ten characters count: "2024-03-05 08:15:00" gives 2024-03-05.
    const QDate d = QDate::fromString(t.left(10), QLatin1String(kDbDateFormat));
    return d;
}

} // namespace DateText
