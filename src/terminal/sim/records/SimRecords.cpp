/*
 * Builds clock records, adds them to a terminal's state and supplies the handlers that read and
 * clear them. No record stores its own new mark: counts[5] tells how many at the end of the list
 * are new, so finding or clearing marks is arithmetic on that number.
 */
#include "SimRecords.h"

#include "TerminalFrame.h"

#include <algorithm>
#include <memory>

// Employee in bytes 0 to 4 and seconds in 5 to 8, high byte first, check type in byte 10, the rest
// zero. Employee 258 starts the record with 00 00 00 01 02.
QByteArray SimClockRecord(std::uint64_t employeeId, std::uint32_t seconds, std::uint8_t checkType)
{
    QByteArray r(14, '\0');
    for (int i = 0; i < 5; ++i)
        r[i] = char((employeeId >> (8 * (4 - i))) & 0xFF);
    for (int i = 0; i < 4; ++i)
        r[5 + i] = char((seconds >> (8 * (3 - i))) & 0xFF);
    r[10] = char(checkType);
    return r;
}

void AddSimRecords(TerminalState& state, const QVector<QByteArray>& records, bool asNew)
{
    state.records += records;
    state.counts[4] = std::uint32_t(state.records.size());
    if (asNew)
        state.counts[5] += std::uint32_t(records.size());
}

TerminalEmulator::Handler SimReadRecordsHandler()
{
    // Held by pointer so that copies of the std::function share one position.
    auto position = std::make_shared<qsizetype>(0);
    return [position](TerminalState& s, const QByteArray& d) {
        if (d.size() != 2)
            return TerminalEmulator::Answer {1, {}};
        const int mode = std::uint8_t(d.at(0));
        const int wanted = std::uint8_t(d.at(1));
        if (mode == 1)
            *position = 0;
        else if (mode == 2)
            *position = s.records.size() - qsizetype(std::min<std::uint32_t>(s.counts[5], std::uint32_t(s.records.size())));
        else if (mode != 0)
            return TerminalEmulator::Answer {1, {}};
        // If the records were cleared since the last request, the difference is negative and the
        // clamp gives an empty reply.
        const qsizetype n = std::clamp<qsizetype>(s.records.size() - *position, 0, wanted);
        QByteArray data(1, char(n));
        for (qsizetype i = 0; i < n; ++i)
            data += s.records.at(*position + i);
        *position += n;
        return TerminalEmulator::Answer {0, data};
    };
}

TerminalEmulator::Handler SimClearRecordsHandler()
{
    return [](TerminalState& s, const QByteArray& d) {
        if (d.size() != 4)
            return TerminalEmulator::Answer {1, {}};
        const std::uint32_t count = (std::uint32_t(std::uint8_t(d.at(1))) << 16) |
                                    (std::uint32_t(std::uint8_t(d.at(2))) << 8) | std::uint8_t(d.at(3));
        if (d.at(0) == 0) {
            s.records.clear();
            s.counts[4] = s.counts[5] = 0;
        } else if (d.at(0) == 2) {
            // Lowering the counter unmarks the oldest new records first. The min stops the
            // unsigned value from wrapping: 5 marks less 8 leaves 0.
            s.counts[5] -= std::min(count, s.counts[5]);
        } else {
            return TerminalEmulator::Answer {1, {}};
        }
        return TerminalEmulator::Answer {};
    };
}

void InstallRecordCommands(TerminalEmulator& emulator)
{
    emulator.registerCommand(TerminalFrame::cmdReadRecords, SimReadRecordsHandler());
    emulator.registerCommand(TerminalFrame::cmdClearRecords, SimClearRecordsHandler());
}
