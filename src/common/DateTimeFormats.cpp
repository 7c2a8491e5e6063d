#include "DateTimeFormats.h"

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

DateTimeFormats BuildSystemDateTimeFormats()
{
    const QString fmt = QLocale::system().dateFormat(QLocale::ShortFormat);
    // The separator is the first character of the format that is not a date letter.
    QString sep = QStringLiteral("/");
    static const QRegularExpression re(QStringLiteral("[^dMyY]"));
    const auto m = re.match(fmt);
    if (m.hasMatch())
        sep = m.captured(0);
    return BuildDateTimeFormats(fmt, sep);
}
