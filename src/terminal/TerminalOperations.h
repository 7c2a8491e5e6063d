#pragma once

#include <QString>

#include <cstdint>
#include <functional>

class Clock;
class LanguageFile;
class TerminalLink;

// Where an operation writes its progress lines ("[hh:mm:ss]" + text, texts of CommResource).
struct ProgressMemo {
    std::function<void(const QString& line)> addLine;
    const Clock* clock = nullptr;
    const LanguageFile* language = nullptr;

    void add(const char* key, const char* defaultText) const;

    // The one line a long operation keeps overwriting (optional; without them it is not shown).
    std::function<int()> lineCount {};
    std::function<void(int index, const QString& line)> setLine {};
    // Adds an empty line and returns its index, -1 when lines cannot be overwritten.
    int addOverwritable() const;
    void overwrite(int index, const QString& line) const;
};

// Deletes every clock record; writes ClearRecord3 or ClearRecord4.
bool ClearTerminalRecords(TerminalLink& link, std::uint64_t terminalId, const ProgressMemo& memo);
// Initialises the terminal; writes Initializtion3 or Initializtion4.
bool InitializeTerminal(TerminalLink& link, std::uint64_t terminalId, const ProgressMemo& memo);
// Removes one user; a reply 0xCC counts whatever its acknowledgement (the user may be unknown).
bool DeleteTerminalUser(TerminalLink& link, std::uint64_t terminalId, std::int64_t employeeId);

// The firmware text (first 10 bytes of the device information, zero bytes kept as characters)
// from the list entry's cache, read from the terminal only while the cache is empty. Sets
// CurrentTerminal.Firmware and WideNames.
bool GetFirmwareVersionCached(TerminalLink& link, QString& firmwareColumn, std::uint64_t terminalId);
// The model text from the entry's cache, or read once; sets CurrentTerminal.Model.
bool GetTerminalModelCached(TerminalLink& link, QString& modelColumn, std::uint64_t terminalId);

// The wide-name rule: the firmware text's second character is "2" or above.
bool FirmwareHasWideNames(const QString& firmware);
