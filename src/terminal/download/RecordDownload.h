#pragma once

#include "ClockRecord.h"
#include "TerminalOperations.h"

#include <cstdint>
#include <functional>

class RecordStore;
class TerminalLink;

// Progress gauge of an operation: position 0 with a maximum, then steps.
struct ProgressGauge {
    std::function<void(int maximum)> reset;
    std::function<void(int step)> advance;
};

// Why the last download of a context failed.
enum class DownloadFailure {
    None,
    Counts,      // the record counts could not be read
    Exchange,    // a batch did not arrive (lost, garbled, refused by the terminal)
    ShortBatch,  // a batch held fewer records than were asked for
    Database,    // the database refused a batch
};

// What a record download reports to and stores into.
struct DownloadContext {
    RecordStore* store = nullptr;
    ProgressMemo memo;                // lines; unused in automatic mode
    ProgressGauge gauge;
    std::function<void()> pump;       // keeps the window alive between batches
    std::function<void(bool busy)> busyCursor;
    // The timed download: no lines, and each punch stored from a small batch is shown.
    bool automatic = false;
    std::function<void(const ClockRecord& punch)> showPunch;
    // Set by every download: what made it fail, or None.
    DownloadFailure failure = DownloadFailure::None;
};

constexpr int RecordBatchSize = 25;
// Punches of a batch that asked for fewer records than this are shown one by one.
constexpr int PopupBatchLimit = 10;

// Downloads the new records of the open terminal and clears their new marks once every batch
// arrived whole. True when there were none or all arrived and were stored; false when the
// counts could not be read, a batch failed, held fewer records than asked for (what it held is
// stored) or the database refused a batch. After false no mark is cleared, so the next download
// reads the same records again and the database drops those already stored.
bool ReadNewRecords(TerminalLink& link, std::uint64_t terminalId, DownloadContext& context);
// The same over all records; clears the marks of the new ones among them.
bool ReadAllRecords(TerminalLink& link, std::uint64_t terminalId, DownloadContext& context);

// Stores the records of one reply (the writer of a download runs this for every batch);
// `newPunches` (if given) receives those that were new to the table. False when the database
// failed; nothing of the reply is stored then.
bool SaveDownloadedRecords(const QByteArray& replyData, RecordStore& store, QVector<ClockRecord>* newPunches = nullptr);

// Clears the new marks of `count` records (1 to 2^24 - 1).
bool ClearNewRecordMarks(TerminalLink& link, int count, std::uint64_t terminalId);
