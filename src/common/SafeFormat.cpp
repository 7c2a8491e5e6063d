/*
 * Copies the pattern in one pass, replacing placeholders on the way; inserted values are not
 * scanned again, so a "%s" inside a value stays as text.
 */
#include "SafeFormat.h"

QString SafeFormat(const QString& pattern, const QStringList& values)
{
    QString out;
    out.reserve(pattern.size() + 16);
    int next = 0;
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        const QChar c = pattern.at(i);
        if (c == u'%' && i + 1 < pattern.size()) {
            const QChar n = pattern.at(i + 1);
            if (n == u'%') {
                out += u'%';
                ++i;
                continue;
            }
            // "%d %s %d" with the values 7 and a gives "7 a %d".
            if ((n == u'd' || n == u's') && next < values.size()) {
                out += values.at(next++);
                ++i;
                continue;
            }
        }
        out += c;
    }
    return out;
}
