/*
 * Sets up a complete record download without hardware: an emulated terminal, a link to it, a blank
 * SQLite database and a context whose callbacks write into plain members. A test puts punches into
 * the emulator, runs a download with the link and the context, then compares the stored rows, the
 * memo lines, the gauge and the terminal's own state. SetUp fills the context, so a derived
 * fixture has to call it before it uses any of these.
 */
#pragma once

#include "ClockRecord.h"
#include "Database.h"
#include "LanguageFile.h"
#include "RecordDownload.h"
#include "RecordStore.h"
#include "SimDevice.h"
#include "SimRecords.h"
#include "TerminalList.h"
#include "TerminalTestSupport.h"

#include <QSqlError>
#include <QSqlQuery>

#include <memory>

// A terminal list kept in a vector.
class VectorTerminalList final : public TerminalList
{
public:
    int entryCount() const override { return int(entries.size()); }
    // Hands out a copy; a change reaches the list through setEntry() or directly through the
    // public vector.
    TerminalEntry entry(int row) const override { return entries.at(row); }
    void setEntry(int row, const TerminalEntry& e) override { entries[row] = e; }
    QVector<TerminalEntry> entries;
};

// A blank SQLite database, an emulated USB terminal with the record commands, and a download
// context that collects lines, gauge steps and shown punches.
class DownloadFixture : public LinkFixture
{
protected:
    void SetUp() override
    {
        // The file has to exist before open(), and the store is built on the connection that
        // open() provides.
        ASSERT_TRUE(Database::createBlankSqlite(dir.file("Chronex.db")));
        ASSERT_TRUE(database.open(QString(), dir.path())) << database.lastError().toStdString();
        store = std::make_unique<RecordStore>(database.connection());
        InstallRecordCommands(emulator);
        drives.addTerminal(QStringLiteral("sr0"), emulator);
        link.CurrentTerminal.TerminalId = 1;
        // The context gets a bare pointer while the fixture keeps ownership, so a test that
        // replaces the store must set this again.
        context.store = store.get();
        context.memo = ProgressMemo {[this](const QString& line) { lines.append(line); }, &clock, &language};
        context.gauge.reset = [this](int max) {
            gaugeMax = max;
            gaugePos = 0;
        };
        context.gauge.advance = [this](int n) { gaugePos += n; };
        // Matched calls bring the depth back to 0; anything else at the end shows a busy cursor
        // left on or released twice.
        context.busyCursor = [this](bool busy) { cursorDepth += busy ? 1 : -1; };
        context.showPunch = [this](const ClockRecord& r) { shown.append(r); };
    }

    // Punches of employee 1000 + i, one minute apart from 2024-03-05 08:00.
    static QVector<QByteArray> punches(int count, int first = 0)
    {
        QVector<QByteArray> r;
        const std::uint32_t base = std::uint32_t(RecordEpochDate().daysTo(QDate(2024, 3, 5))) * 86400u + 8 * 3600u;
        // The employee repeats after 50 punches while the time runs on: i = 50 is employee 1000
        // again, at 08:50. The type alternates between 0 and 1. A later batch continues the series
        // through first, so punches(2, 50) gives 08:50 and 08:51 without repeating earlier times.
        for (int i = first; i < first + count; ++i)
            r.append(SimClockRecord(1000 + i % 50, base + 60u * std::uint32_t(i), std::uint8_t(i % 2)));
        return r;
    }
    void addPunches(int count, bool asNew, int first = 0)
    {
        emulator.updateState([&](TerminalState& s) { AddSimRecords(s, punches(count, first), asNew); });
    }

    // Data of every request with the given command, in order.
    QVector<QByteArray> requestsOf(std::uint8_t command) const
    {
        QVector<QByteArray> out;
        // Byte 5 is the command and the data starts at byte 8. Taking 10 off the size removes
        // those 8 bytes and the two checksum bytes, so a 14-byte request yields 4 bytes.
        for (const QByteArray& r : emulator.state().requests)
            if (std::uint8_t(r.at(5)) == command)
                out.append(r.mid(8, r.size() - 10));
        return out;
    }
    int storedCount()
    {
        // A failed query gives -1, which no test can mistake for an empty table.
        QSqlQuery q(database.connection());
        if (!q.exec(QStringLiteral("SELECT count(*) FROM Checkinout")) || !q.next())
            return -1;
        return q.value(0).toInt();
    }
    // Index 5 is the last of the six counts, the place of the new records.
    std::uint32_t newCount() const { return emulator.state().counts[5]; }

    Database database {QStringLiteral("download-test")};
    // Declared below the database, so the store goes first and never outlives its connection.
    std::unique_ptr<RecordStore> store;
    TerminalEmulator emulator;
    SimDriveProvider drives;
    TerminalLink link {log, &drives, nullptr, FastLinkSettings()};
    LanguageFile language {dir.path(), QStringLiteral("English")};
    DownloadContext context;
    QStringList lines;
    QVector<ClockRecord> shown;
    // Starting at -1 tells a gauge that was never reset from one reset to 0.
    int gaugeMax = -1;
    int gaugePos = -1;
    int cursorDepth = 0;
};
