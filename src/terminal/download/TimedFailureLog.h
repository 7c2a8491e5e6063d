#pragma once

#include "RecordDownload.h"

#include <QSet>
#include <QString>

#include <map>

class CommLog;
class LanguageFile;

// The timed download shows nothing, yet a terminal that keeps failing it must be findable: once
// a terminal has failed this many turns in a row, the communication log gets one line for each
// cause of its failures, and no further line for that cause until a turn succeeds again.
class TimedFailureLog
{
public:
    enum class Cause { NoConnection, Counts, Exchange, ShortBatch, Database, Other };
    static constexpr int DefaultThreshold = 3;
    // The cause of a failed record download.
    static Cause causeOf(DownloadFailure failure);

    TimedFailureLog(CommLog& log, const LanguageFile* language, int threshold = DefaultThreshold);

    // `terminal` tells the entries apart; `caption` names the terminal in the line.
    void failed(const QString& terminal, const QString& caption, Cause cause);
    void succeeded(const QString& terminal);

private:
    QString causeText(Cause cause) const;

    struct Streak {
        int failures = 0;
        QSet<int> logged; // causes already written during this streak
    };
    CommLog& m_log;
    const LanguageFile* m_language;
    int m_threshold;
    std::map<QString, Streak> m_streaks;
};
