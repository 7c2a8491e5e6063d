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

QString CommLog::noteLine(const QString& time, const QString& text)
{
    return time + QLatin1Char(' ') + text + QStringLiteral("\r\n");
}

QString CommLog::filePath() const
{
    return pathAt(m_clock.now());
}

QString CommLog::pathAt(const QDateTime& time) const
{
    return m_appDir + QStringLiteral("Log/") + time.toString(QStringLiteral("yyyyMMdd")) + QStringLiteral(".txt");
}

bool CommLog::writeRequest(const std::uint8_t* bytes, int count)
{
    const QDateTime now = m_clock.now();
    return append(requestLine(now.toString(QStringLiteral("HH:mm:ss")), bytes, count).toLatin1(), pathAt(now));
}

bool CommLog::writeReply(const std::uint8_t* bytes, int count)
{
    return append(replyLine(bytes, count).toLatin1(), filePath());
}

bool CommLog::writeNote(const QString& text)
{
    const QDateTime now = m_clock.now();
    // Terminal names may be in any script; the hex lines are ASCII either way.
    return append(noteLine(now.toString(QStringLiteral("HH:mm:ss")), text).toUtf8(), pathAt(now));
}

bool CommLog::append(const QByteArray& bytes, const QString& path)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
        return false; // the folder is made at start-up, not here
    return file.write(bytes) == bytes.size();
}
