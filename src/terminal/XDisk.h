#pragma once

#include "ScsiDevice.h"

// The vendor block commands of the terminals and the desk scanner on their CD-ROM-class drive.
// The blocks are opaque here: frames and scanner packets are the callers' business.
namespace XDisk {

constexpr std::uint8_t OpProbe = 0x87;
constexpr std::uint8_t OpWriteBlock = 0x86;
constexpr std::uint8_t OpReadBlock = 0x85;
// The device call's time-out; the devices were always given 2000 s.
constexpr int DefaultTimeoutMs = 2000 * 1000;

// The 10-byte vendor CDB: opcode, 0, length (4, big-endian), 0, 2, 0, 0.
void BuildCdb(std::uint8_t cdb[10], std::uint8_t opcode, std::uint32_t length);

// Appends the CD-ROM-class drives to list in the system's order; true when there was one.
bool FindCdromDrives(ScsiDriveProvider& provider, QStringList& list);
// Opens a drive and keeps it only when it answers the probe.
std::unique_ptr<ScsiDevice> OpenUsbDevice(ScsiDriveProvider& provider, const QString& drive,
                                          int timeoutMs = DefaultTimeoutMs);
// The first drive in order that answers the probe, or nullptr.
std::unique_ptr<ScsiDevice> OpenFirstUsbDevice(ScsiDriveProvider& provider, int timeoutMs = DefaultTimeoutMs);
// True when the two answer bytes read AA 55 (a failed call leaves them cleared).
bool ProbeUsbDevice(ScsiDevice& device, int timeoutMs = DefaultTimeoutMs);
bool ScsiWriteBlock(ScsiDevice& device, int length, const std::uint8_t* buffer, int timeoutMs = DefaultTimeoutMs);
bool ScsiReadBlock(ScsiDevice& device, int length, std::uint8_t* buffer, int timeoutMs = DefaultTimeoutMs);

} // namespace XDisk
