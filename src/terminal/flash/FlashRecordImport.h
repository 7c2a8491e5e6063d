#pragma once

#include "ClockRecord.h"

#include <optional>

class FlashDisk;
struct FlashContext;

// A punch of "bak.kq": the clock-record layout, whose check type is kept as its number where
// the one-character column holds it (0 to 9); larger values, like every unknown type of the
// link download, count as on duty. Nothing when the employee ID does not fit 31 bits.
std::optional<ClockRecord> DecodeFlashClockRecord(const char* bytes);

// "Read Records from U Disk": the "bak.kq" of every device folder into table Checkinout, with
// the folder's terminal ID as the punches' source. False when no folder had the file.
bool ReadFlashDiskRecords(const FlashDisk& disk, const FlashContext& context);
