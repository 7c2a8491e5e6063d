#include "RecordDownload.h"

#include "Clock.h"
#include "LanguageFile.h"
#include "ProgressLine.h"
#include "RecordStore.h"
#include "RecordWriter.h"
#include "SafeFormat.h"
#include "TerminalCommand.h"
#include "TerminalCommands.h"


using namespace TerminalFrame;

namespace {

// The first request of a download uses rmAll or rmNew, and the following ones use rmNext to carry
// on from it.
enum ReadMode : std::uint8_t { rmNext = 0, rmAll = 1, rmNew = 2 };
constexpr std::uint8_t clrNewMarks = 2;

// Keeps the busy cursor on for its own lifetime, so that an early return from the batch loop also
// turns it off. It holds only a reference to the callback, which must outlive it; a copy would
// switch the cursor off twice.
class CursorGuard
{
public:
    explicit CursorGuard(const std::function<void(bool)>& set) : m_set(set)
    {
        if (m_set)
            m_set(true);
    }
    ~CursorGuard()
    {
        if (m_set)
            m_set(false);
    }
    CursorGuard(const CursorGuard&) = delete;
    CursorGuard& operator=(const CursorGuard&) = delete;

private:
    const std::function<void(bool)>& m_set;
};

// A line of section CommResource, filled with the counts; the timed download writes none.
void addLine(const DownloadContext& c, const char* key, const char* defaultText, const QStringList& values = {})
{
    if (c.automatic || !c.memo.addLine)
        return;
    QString text = QString::fromUtf8(defaultText);
    if (c.memo.language)
        text = c.memo.language->text(QStringLiteral("CommResource"), QLatin1String(key), text);
    const QTime time = c.memo.clock ? c.memo.clock->now().time() : QTime(0, 0);
    c.memo.addLine(ProgressLine(time, SafeFormat(text, values)));
}

bool download(TerminalLink& link, std::uint64_t terminalId, DownloadContext& c, bool all)
{
    c.failure = DownloadFailure::None;
    addLine(c, "DownRec2", "Downloading records...");
    TerminalCounts counts;
    if (!GetTerminalCounts(link, terminalId, counts)) {
        c.failure = DownloadFailure::Counts;
        addLine(c, "DownRec4", "Download failed!");
        return false;
    }
    const int total = all ? counts.Records : counts.NewRecords;
    if (total <= 0) {
        addLine(c, "DownRec5", "No record.");
        return true;
    }

    int done = 0;
    {
        CursorGuard cursor(c.busyCursor);
        if (c.gauge.reset)
            c.gauge.reset(total);
        const int batches = (total + RecordBatchSize - 1) / RecordBatchSize;
        // Batches are stored on the writer's thread while the next ones are on the wire.
        std::optional<RecordWriter> writer;
        if (c.store)
            writer.emplace(c.store->database());
        const auto stored = [&] { return writer ? writer->stored() : done; };
        const auto fail = [&](DownloadFailure why) {
            if (writer)
                writer->stop(); // what arrived before stays stored
            c.failure = writer && writer->refused() ? DownloadFailure::Database : why;
            addLine(c, "DownRec6", "Download failed,the total record:%d succeed record:%d .",
                    {QString::number(total), QString::number(stored())});
            return false;
        };
        const bool show = c.automatic && c.showPunch;

        for (int i = 0; i < batches; ++i) {
            if (c.pump)
                c.pump();
            // A refused batch counts like a lost one: the marks stay, so nothing is lost.
            if (writer && writer->refused())
                return fail(DownloadFailure::Database);
            const int n = qMin(RecordBatchSize, total - RecordBatchSize * i);
            const std::uint8_t mode = i > 0 ? rmNext : (all ? rmAll : rmNew);
            QByteArray request(2, '\0');
            request[0] = char(mode);
            request[1] = char(n);
            Reply reply;
            if (!RunTerminalCommand(link, terminalId, cmdReadRecords, request, &reply))
                return fail(DownloadFailure::Exchange);
            const int held = qMin(n, RecordsInReply(reply.data));
            if (writer)
                writer->add(reply.data, n, show && n < PopupBatchLimit);
            else
                done += held;
            if (c.gauge.advance)
                c.gauge.advance(held);
            // A short batch is stored, but the terminal's place no longer matches the count: the
            // records it skipped must not be cleared, so the download ends here too.
            if (held < n)
                return fail(DownloadFailure::ShortBatch);
        }
        // Every batch arrived: all of them stored and on disk before the terminal hears of it.
        if (writer) {
            if (!writer->finish())
                return fail(DownloadFailure::Database);
            done = writer->stored();
            if (show)
                for (const ClockRecord& punch : writer->newPunches())
                    c.showPunch(punch);
        }
    }
    addLine(c, "DownRec3", "Record download complete, Total records:%d , Downloaded:%d .",
            {QString::number(total), QString::number(done)});

    // Every batch arrived: only now may the terminal forget which records were new.
    const int toClear = all ? counts.NewRecords : total;
    if (toClear > 0)
        ClearNewRecordMarks(link, toClear, terminalId);
    return true;
}

} // namespace

bool ReadNewRecords(TerminalLink& link, std::uint64_t terminalId, DownloadContext& context)
{
    return download(link, terminalId, context, false);
}

bool ReadAllRecords(TerminalLink& link, std::uint64_t terminalId, DownloadContext& context)
{
    // The timed download only ever reads new records; a download of all records always reports.
    const bool automatic = context.automatic;
    // Switching it off also keeps SaveDownloadedRecords from showing punches one by one. The
    // caller's setting is put back once the download returns.
    context.automatic = false;
    const bool ok = download(link, terminalId, context, true);
    context.automatic = automatic;
    return ok;
}

bool SaveDownloadedRecords(const QByteArray& replyData, RecordStore& store, QVector<ClockRecord>* newPunches)
{
    return store.saveBatch(DecodeRecordReply(replyData), newPunches);
}

bool ClearNewRecordMarks(TerminalLink& link, int count, std::uint64_t terminalId)
{
    // The count travels in three bytes, hence the upper limit.
    if (count < 1 || count > 0xFFFFFF)
        return false;
    QByteArray data(4, '\0');
    data[0] = char(clrNewMarks);
    // High byte first: 70000 (0x011170) goes out as 01 11 70.
    data[1] = char((count >> 16) & 0xFF);
    data[2] = char((count >> 8) & 0xFF);
    data[3] = char(count & 0xFF);
    return RunTerminalCommand(link, terminalId, cmdClearRecords, data);
}
