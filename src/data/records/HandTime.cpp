/*
 * Reads hand-typed times of day: a pattern fixes the shape, QTime rejects impossible numbers, and
 * a wrapper turns failures into midnight.
 */
#include "HandTime.h"

#include <QRegularExpression>

namespace HandTime {

QTime parse(const QString& text)
{
    static const QRegularExpression re(QStringLiteral("^(\\d{1,2}):(\\d{1,2})(?::(\\d{1,2}))?$"));
    const QRegularExpressionMatch m = re.match(text.trimmed());
    if (!m.hasMatch())
        return {};
    // "8:30" leaves the third group empty, so its seconds become 0.
    const int s = m.captured(3).isEmpty() ? 0 : m.captured(3).toInt();
    return QTime(m.captured(1).toInt(), m.captured(2).toInt(), s); // invalid when out of range
}

QTime orMidnight(const QString& text)
{
    const QTime t = parse(text);
    return t.isValid() ? t : QTime(0, 0, 0);
}

} // namespace HandTime
