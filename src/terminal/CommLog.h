#pragma once

#include <QDateTime>
#include <QString>

#include <atomic>
#include <cstdint>
#include <mutex>

class Clock;

// The communication log: "<appDir>Log/yyyyMMdd.txt", one file per day, reopened for every line.
// Request lines carry the time, reply lines the bytes alone. Shared by the GUI thread and the
// server threads, so lines are written one at a time.
class CommLog
{
public:
    CommLog(const QString& appDir, const Clock& clock, bool enabled = false);

    void setEnabled(bool on) { m_enabled = on; }
    bool enabled() const { return m_enabled; }
    QString appDir() const { return m_appDir; }

    // False when the file cannot be opened or written; the frame is then not sent/delivered.
    bool writeRequest(const std::uint8_t* bytes, int count);
    bool writeReply(const std::uint8_t* bytes, int count);
    // A line of text with the time, written whether or not frames are logged (findings that a
    // site must be able to read afterwards).
    bool writeNote(const QString& text);

    // The line texts alone.
    static QString requestLine(const QString& time, const std::uint8_t* bytes, int count);
    static QString replyLine(const std::uint8_t* bytes, int count);
    static QString noteLine(const QString& time, const QString& text);
    QString filePath() const;

private:
    QString pathAt(const QDateTime& time) const;
    bool append(const QByteArray& line, const QString& path);

    QString m_appDir;
    const Clock& m_clock;
    std::atomic<bool> m_enabled;
    std::mutex m_mutex;
};
