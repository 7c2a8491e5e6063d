/*
 * Formats terminal frames as hex text and appends them to the log file of the current day. Both
 * write functions build a line and a path and pass them to append(), which opens, writes and
 * closes the file under the mutex. Neither consults m_enabled, so the caller tests enabled()
 * first.
 */
#include "CommLog.h"

#include "Clock.h"

#include <QFile>

CommLog::CommLog(const QString& appDir, const Clock& clock, bool enabled)
    : m_appDir(appDir), m_clock(clock), m_enabled(enabled)
{
}

static QString hexBytes(const std::uint8_t* bytes, int count)
{
    static const char digits[] = "0123456789ABCDEF";
    QString text;
    // Three characters per byte, plus two for the line end the callers add.
    text.reserve(count * 3 + 2);
    for (int i = 0; i < count; ++i) {
        text += QLatin1Char(' ');
        text += QLatin1Char(digits[bytes[i] >> 4]);
        text += QLatin1Char(digits[bytes[i] & 0x0F]);
    }
    return text;
}

QString CommLog::requestLine(const QString& time, const std::uint8_t* bytes, int count)
{
    return time + QLatin1Char(' ') + hexBytes(bytes, count) + QStringLiteral("\r\n");
}

QString CommLog::replyLine(const std::uint8_t* bytes, int count)
{
    return hexBytes(bytes, count) + QStringLiteral("\r\n");
}

QString CommLog::filePath() const
{
    return m_appDir + QStringLiteral("Log/") + m_clock.now().toString(QStringLiteral("yyyyMMdd"))
        + QStringLiteral(".txt");
}

bool CommLog::writeRequest(const std::uint8_t* bytes, int count)
{
    // One clock reading serves both the time and the file name, so a request at midnight cannot
    // carry one day's time in the other day's file.
    const QDateTime now = m_clock.now();
    const QString path = m_appDir + QStringLiteral("Log/") + now.toString(QStringLiteral("yyyyMMdd"))
        + QStringLiteral(".txt");
    return append(requestLine(now.toString(QStringLiteral("HH:mm:ss")), bytes, count), path);
}

bool CommLog::writeReply(const std::uint8_t* bytes, int count)
{
    return append(replyLine(bytes, count), filePath());
}

bool CommLog::append(const QString& line, const QString& path)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
        return false; // the folder is made at start-up, not here
    const QByteArray bytes = line.toLatin1();
    return file.write(bytes) == bytes.size();
}
