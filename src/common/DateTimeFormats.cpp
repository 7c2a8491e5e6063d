#include "DateTimeFormats.h"

#include <QDate>
#include <QLocale>
#include <QRegularExpression>

DateTimeFormats BuildDateTimeFormats(const QString& shortDateFormat, const QString& separator)
{
    DateTimeFormats f;
    f.timeFmt = QStringLiteral("HH:mm:ss");
    if (shortDateFormat.size() == 10) {
        f.dateFmt = shortDateFormat;
    } else {
        QString rest = shortDateFormat;
        QStringList parts;
        for (int i = 0; i < 3; ++i) {
            const QChar first = rest.isEmpty() ? QChar() : rest.at(0).toUpper();
            if (first == u'Y')
                parts << QStringLiteral("yyyy");
            else if (first == u'M')
                parts << QStringLiteral("MM");
            else
                parts << QStringLiteral("dd");
            const qsizetype cut = separator.isEmpty() ? -1 : rest.indexOf(separator);
            rest = cut < 0 ? QString() : rest.mid(cut + separator.size());
        }
        f.dateFmt = parts.join(separator);
    }
    f.dateTimeFmt = f.dateFmt + u' ' + f.timeFmt;
    return f;
}

namespace {

// Dates are shown and kept in ten-character fields: a format whose dates are not all ten digits
// and separators (a month name, a one-digit day) cannot serve.
bool givesTenDigitDates(const QString& dateFmt)
{
    for (const QDate d : {QDate(2024, 1, 1), QDate(2024, 12, 31)}) {
        const QString text = d.toString(dateFmt);
        if (text.size() != 10)
            return false;
        for (const QChar c : text)
            if (c.isLetter())
                return false;
    }
    return true;
}

} // namespace

DateTimeFormats BuildSystemDateTimeFormats()
{
    return BuildLocaleDateTimeFormats(QLocale::system());
}

DateTimeFormats BuildLocaleDateTimeFormats(const QLocale& locale)
{
    const QString fmt = locale.dateFormat(QLocale::ShortFormat);
    // The separator is the first character of the format that is not a date letter.
    QString sep = QStringLiteral("/");
    static const QRegularExpression re(QStringLiteral("[^dMyY]"));
    const auto m = re.match(fmt);
    if (m.hasMatch())
        sep = m.captured(0);
    const DateTimeFormats formats = BuildDateTimeFormats(fmt, sep);
    // Some locales' short format names the month ("d MMM yyyy" in the C locale): the system has no
    // numeric short date then, and the ISO form stands in for it.
    if (!givesTenDigitDates(formats.dateFmt))
        return BuildDateTimeFormats(QStringLiteral("yyyy-MM-dd"), QStringLiteral("-"));
    return formats;
}
