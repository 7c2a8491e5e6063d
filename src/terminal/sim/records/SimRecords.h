#pragma once

#include "TerminalEmulator.h"

#include <QByteArray>
#include <QVector>

#include <cstdint>

// Clock records of an emulated terminal. The records live in TerminalState::records in punch
// order; the last counts[5] of them carry the new mark and counts[4] is their number.

// One 14-byte record as a terminal sends it.
QByteArray SimClockRecord(std::uint64_t employeeId, std::uint32_t seconds, std::uint8_t checkType);

// Appends records, with or without the new mark, and keeps the two counts in step.
void AddSimRecords(TerminalState& state, const QVector<QByteArray>& records, bool asNew);

// The read-records command: mode 1 starts at the first record, mode 2 at the first new one,
// mode 0 goes on where the last request ended; each reply carries up to the number asked for.
// Each handler keeps its own reading position, as one terminal does.
TerminalEmulator::Handler SimReadRecordsHandler();

// The clearing command: mode 0 deletes every record, mode 2 clears the new marks of the given
// number of the oldest new records.
TerminalEmulator::Handler SimClearRecordsHandler();

// Installs both commands on the emulator.
void InstallRecordCommands(TerminalEmulator& emulator);
