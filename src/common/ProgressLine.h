#pragma once

#include <QString>
#include <QTime>

// A line of the progress memo: the time of day as "[hh:mm:ss]" followed directly by the text.
inline QString ProgressLine(const QTime& time, const QString& text)
{
    return QLatin1Char('[') + time.toString(QStringLiteral("HH:mm:ss")) + QLatin1Char(']') + text;
}
