/*
 * Unpacks the data of a read-records reply into punches. DecodeRecordReply asks RecordsInReply how
 * many 14-byte records it may touch, then passes each to DecodeClockRecord, which trusts its
 * caller to have that many bytes behind the pointer.
 */
#include "ClockRecord.h"

#include "DateText.h"

#include <limits>

QDate RecordEpochDate()
{
    return QDate(1899, 12, 30).addDays(RecordEpochDay);
}

std::optional<ClockRecord> DecodeClockRecord(const char* bytes)
{
    const auto* p = reinterpret_cast<const std::uint8_t*>(bytes);
    std::uint64_t id = 0;
    for (int i = 0; i < 5; ++i)
        id = (id << 8) | p[i];
    if (id > std::uint64_t(std::numeric_limits<std::int32_t>::max()))
        return std::nullopt;
    std::uint32_t seconds = 0;
    for (int i = 5; i < 9; ++i)
        seconds = (seconds << 8) | p[i];

    ClockRecord r;
    r.employeeId = std::int32_t(id);
    // 90000 seconds are one day and 3600 seconds, which gives 2000-01-03 01:00:00.
    r.checkTime = DateText::wallClock(RecordEpochDate().addDays(seconds / 86400), int(seconds % 86400));
    r.checkType = p[10] == 1 ? QStringLiteral("1") : QStringLiteral("0");
    return r;
}

int RecordsInReply(const QByteArray& data)
{
    if (data.isEmpty())
        return 0;
    // A count byte of 25 with 342 data bytes yields 24, since (342 - 1) / 14 leaves a cut-off
    // record out.
    const int claimed = std::uint8_t(data.at(0));
    const int present = int((data.size() - 1) / ClockRecordSize);
    return qMin(claimed, present);
}

QVector<ClockRecord> DecodeRecordReply(const QByteArray& data, int* skipped)
{
    QVector<ClockRecord> records;
    if (skipped)
        *skipped = 0;
    const int count = RecordsInReply(data);
    records.reserve(count);
    for (int i = 0; i < count; ++i) {
        if (auto r = DecodeClockRecord(data.constData() + 1 + i * ClockRecordSize))
            records.append(*r);
        else if (skipped)
            ++*skipped;
    }
    return records;
}
