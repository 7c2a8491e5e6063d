/*
 * Reads the punches of each device folder on a flash disk into the record store, under the
 * terminal ID that the folder's name gives. ReadFlashDiskRecords() finds the files,
 * readRecordFile() checks each one's size and starts a RecordFileImport, which decodes the records
 * and stores them in batches. Unknown employees and repeated punches get a line of their own and
 * are left out of the success count.
 */
#include "FlashRecordImport.h"

#include "FlashContext.h"
#include "FlashDisk.h"
#include "FlashEmployees.h"
#include "RecordStore.h"
#include "TransferFile.h"

#include <QVector>

namespace {

// Records stored in one transaction; no message runs while it is open.
constexpr int kBatchSize = 256;

// Imports one file: run() gathers decoded punches in m_pending and flush() empties it into the
// store. The success count grows over all batches.
class RecordFileImport
{
public:
    RecordFileImport(const FlashContext& c, std::uint64_t terminalId)
        : m_c(c), m_store(c.database, QString::number(terminalId))
    {
        m_pending.reserve(kBatchSize);
    }

    // False when the file ended early, could not be read or the database failed.
    bool run(TransferFileReader& reader)
    {
        const int total = reader.count();
        m_c.transfer.resetGauge(total);
        for (int i = 0; i < total; ++i) {
            m_c.transfer.runPump();
            const char* bytes = reader.next();
            const auto record = bytes ? DecodeFlashClockRecord(bytes) : std::nullopt;
            // The good records ahead of the bad one are still stored. If that fails, flush() has
            // already written the database's message, and the one about the file is left out.
            if (!record) {
                if (flush())
                    m_c.plainLine(m_c.text("Msg54", FlashText::BadFile));
                return false;
            }
            m_pending.append(*record);
            m_c.transfer.advanceGauge(1);
            // A file of 600 records is flushed at 256 and 512, and the last 88 go with the flush
            // after the loop.
            if (m_pending.size() >= kBatchSize && !flush())
                return false;
        }
        if (!flush())
            return false;
        m_c.line("Msg55", "Records number:%d ; Success:%d", {QString::number(total), QString::number(m_success)});
        return true;
    }

private:
    QString describe(const ClockRecord& r) const
    {
        return QString::number(r.employeeId) + QLatin1Char(' ') + m_c.formatTime(r.checkTime) + QLatin1Char(' ');
    }

    bool databaseFailed(const QString& error) const
    {
        m_c.line("UDiskRecordDbError", "The database refused the records: %s", {error});
        return false;
    }

    // Looks the batch's employees up and stores their punches (together, so no message runs in
    // between), then writes the lines of the batch in file order.
    bool flush()
    {
        QList<qint64> ids;
        for (const ClockRecord& r : std::as_const(m_pending))
            ids.append(r.employeeId);
        const auto known = m_c.flashEmployees->existing(ids);
        // No value means the lookup failed; an empty set would only mean that none of the
        // employees exist.
        if (!known)
            return databaseFailed(m_c.flashEmployees->lastError());
        QVector<ClockRecord> batch;
        batch.reserve(m_pending.size());
        for (const ClockRecord& r : std::as_const(m_pending))
            if (known->contains(r.employeeId))
                batch.append(r);
        QVector<ClockRecord> stored;
        if (!m_store.saveBatch(batch, &stored))
            return databaseFailed(m_store.lastError());
        // Walks m_pending and "stored" side by side, relying on "stored" holding the newly added
        // punches in batch order. If the batch is A 8:00, A 8:00, B 8:05 and A 8:00, B 8:05 were
        // stored, the first A matches, the second is compared with B and reported as repeated, and
        // B matches.
        int next = 0;
        for (const ClockRecord& r : std::as_const(m_pending)) {
            if (!known->contains(r.employeeId)) {
                m_c.plainLine(describe(r) + m_c.text("Msg50", "The User ID in this record is not existent"));
                continue;
            }
            const bool isNew = next < stored.size() && stored.at(next).employeeId == r.employeeId
                               && stored.at(next).checkTime == r.checkTime;
            if (isNew) {
                ++next;
                ++m_success;
            } else {
                m_c.plainLine(describe(r) + m_c.text("Msg51", "Repeated record:"));
            }
        }
        m_pending.clear();
        return true;
    }

    const FlashContext& m_c;
    RecordStore m_store;
    QVector<ClockRecord> m_pending;
    int m_success = 0;
};

void readRecordFile(FlashDisk::File& file, const DeviceFolder& folder, const FlashContext& c)
{
    c.plainLine(file.path);
    c.line("Msg53", "Read records...");
    TransferFileReader reader(file.handle.fd(), ClockRecordSize);
    if (!reader.start()) {
        c.plainLine(c.text("Msg54", FlashText::BadFile));
        return;
    }
    c.flashEmployees->beginRun();
    // The result is not needed: run() has written a line for each way it can fail, and the next
    // folder is read regardless.
    RecordFileImport(c, folder.terminalId).run(reader);
    c.flashEmployees->endRun();
}

} // namespace

std::optional<ClockRecord> DecodeFlashClockRecord(const char* bytes)
{
    auto record = DecodeClockRecord(bytes);
    if (record) {
        // The cast matters where char is signed: 0xFF would become -1, pass the test below and be
        // kept as "-1". As 255 it becomes "0".
        const int type = std::uint8_t(bytes[10]);
        record->checkType = type <= 9 ? QString::number(type) : QStringLiteral("0");
    }
    return record;
}

bool ReadFlashDiskRecords(const FlashDisk& disk, const FlashContext& c)
{
    TransferCursor cursor(c.transfer);
    // The root itself is not searched, since a punch needs the terminal ID of a device folder.
    const QVector<DeviceFolder> folders = disk.deviceFolders();
    c.resetMemo();
    bool found = false;
    for (const DeviceFolder& folder : folders) {
        auto file = disk.openFile(folder.name, QLatin1String(TransferFile::RecordsName));
        if (!file)
            continue;
        found = true;
        readRecordFile(*file, folder, c);
    }
    if (!found)
        c.notice("Msg42", FlashText::NoRecordFile);
    return found;
}
