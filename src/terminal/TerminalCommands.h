#pragma once

#include <QDateTime>
#include <QString>

#include <array>
#include <cstdint>

class LanguageFile;
class Prompts;
class TerminalLink;

// The terminal's network settings in the order the program holds them; the wire order differs.
struct NetConfig {
    std::array<std::uint8_t, 4> IpAddress {};
    std::array<std::uint8_t, 4> Gateway {};
    std::array<std::uint8_t, 4> SubnetMask {};
    std::array<std::uint8_t, 6> Mac {};
    std::array<std::uint8_t, 4> ServerIp {};
    std::uint8_t Reserved1 = 0;  // passed through unchanged
    std::uint16_t Port = 5010;
    std::uint8_t WorkMode = 0;   // 0 the terminal listens, 1 it connects to ServerIp
    std::uint8_t Reserved2 = 0;  // passed through unchanged

    static constexpr int WireSize = 27;
    // Wire order: IP, mask, MAC, gateway, server IP, reserved, port (big-endian), mode, reserved.
    static NetConfig fromWire(const QByteArray& wire);
    QByteArray toWire() const;
};

// Employees, fingerprints, passwords, cards, records, new records.
struct TerminalCounts {
    std::int32_t Employees = 0;
    std::int32_t Fingerprints = 0;
    std::int32_t Passwords = 0;
    std::int32_t Cards = 0;
    std::int32_t Records = 0;
    std::int32_t NewRecords = 0;
};

// The raw device information; it begins with the firmware text.
using DeviceInfo = std::array<std::uint8_t, 16>;

// Single-exchange commands on the open link. Each returns true only for a reply with the
// command's code + 0x80 and acknowledgement 0, and leaves its output unchanged otherwise.

// Sets CurrentTerminal.Model: the reply text up to its first zero byte, at most 8 characters.
bool GetTerminalModel(TerminalLink& link, std::uint64_t terminalId);
// Sends year - 2000, month, day, hour, minute, second of `now`.
bool SetTerminalTime(TerminalLink& link, std::uint64_t terminalId, const QDateTime& now);
bool GetDeviceInfo(TerminalLink& link, std::uint64_t terminalId, DeviceInfo& info);
// Shows CommResource/Msg4 itself when it fails.
bool GetNetConfig(TerminalLink& link, std::uint64_t terminalId, NetConfig& config, Prompts& prompts,
                  const LanguageFile& language);
bool SetNetConfig(TerminalLink& link, std::uint64_t terminalId, const NetConfig& config);
bool GetTerminalCounts(TerminalLink& link, std::uint64_t terminalId, TerminalCounts& counts);
// The reply text up to its first zero byte, at most 16 characters.
bool GetSerialNumber(TerminalLink& link, std::uint64_t terminalId, QString& serial);
