/*
 * Counts consecutive failed turns for each terminal and writes a log line once the count reaches
 * the threshold. The caller turns a download failure into a cause with causeOf(), then reports
 * each turn through failed() or succeeded(). The streaks live in memory only, so they start again
 * with each new object.
 */
#include "TimedFailureLog.h"

#include "CommLog.h"
#include "LanguageFile.h"
#include "SafeFormat.h"

namespace {

struct CauseText {
    TimedFailureLog::Cause cause;
    const char* key;
    const char* text;
};
// Each cause needs a row here: causeText() returns an empty string for one it does not find. The
// key looks up the translation and the text stands in without a language file.
constexpr CauseText kCauses[] = {
    {TimedFailureLog::Cause::NoConnection, "NoDevice", "Can not connect to the terminal!"},
    {TimedFailureLog::Cause::Counts, "TimedFailCounts", "the record counts could not be read"},
    {TimedFailureLog::Cause::Exchange, "TimedFailBatch", "a batch of records did not arrive"},
    {TimedFailureLog::Cause::ShortBatch, "TimedFailShort", "a batch held fewer records than asked for"},
    {TimedFailureLog::Cause::Database, "TimedFailDatabase", "the database refused a batch of records"},
    {TimedFailureLog::Cause::Other, "TimedFailOther", "the operation failed"},
};

} // namespace

TimedFailureLog::TimedFailureLog(CommLog& log, const LanguageFile* language, int threshold)
    : m_log(log), m_language(language), m_threshold(threshold)
{
}

TimedFailureLog::Cause TimedFailureLog::causeOf(DownloadFailure failure)
{
    // Without a default label the compiler can warn when a new DownloadFailure value is not
    // handled here.
    switch (failure) {
    case DownloadFailure::Counts: return Cause::Counts;
    case DownloadFailure::Exchange: return Cause::Exchange;
    case DownloadFailure::ShortBatch: return Cause::ShortBatch;
    case DownloadFailure::Database: return Cause::Database;
    case DownloadFailure::None: break;
    }
    return Cause::Other;
}

QString TimedFailureLog::causeText(Cause cause) const
{
    for (const CauseText& c : kCauses) {
        if (c.cause != cause)
            continue;
        const QString fallback = QString::fromUtf8(c.text);
        return m_language ? m_language->text(QStringLiteral("CommResource"), QLatin1String(c.key), fallback)
                          : fallback;
    }
    return QString();
}

void TimedFailureLog::failed(const QString& terminal, const QString& caption, Cause cause)
{
    // The first failure of a terminal creates its streak with a count of 0.
    Streak& streak = m_streaks[terminal];
    ++streak.failures;
    // With threshold 3, failures 1 and 2 write nothing and a Database failure at 3 writes a line.
    // Another Database failure at 4 is silent, while a Counts failure at 5 gets its own line,
    // showing 5.
    if (streak.failures < m_threshold || streak.logged.contains(int(cause)))
        return;
    const QString fallback = QStringLiteral("%s: the timed download failed %d times in a row: %s");
    const QString pattern = m_language
        ? m_language->text(QStringLiteral("CommResource"), QStringLiteral("TimedFail"), fallback)
        : fallback;
    // A line that cannot be written is tried again at the next failure.
    if (m_log.writeNote(SafeFormat(pattern, {caption, QString::number(streak.failures), causeText(cause)})))
        streak.logged.insert(int(cause));
}

void TimedFailureLog::succeeded(const QString& terminal)
{
    // Erasing drops both the count and the logged causes, so the next failure counts as 1 and each
    // cause may be written again.
    m_streaks.erase(terminal);
}
