#pragma once

#include "TerminalUserRecord.h"

#include <QByteArray>
#include <QString>

#include <cstdint>

// A user as the flash-disk employee files hold him: 28 bytes in "bak.yg2" (names in the
// terminal code page), 39 in "bak.yg5" (wide names); numbers big-endian.
//
//            narrow  wide
//   ID          0 5   0 5   employee ID
//   password    5 3   5 4   FF.. = none; high nibble of the first byte = number of digits,
//                           the other 20 (narrow) or 28 (wide) bits = the PIN's value
//   card        8 4   9 4   FF FF FF FF = none
//   name       12 10 13 20  10 bytes, or 10 UTF-16BE characters; zero-filled
//   department 22 1  33 1   written 0, not read
//   group      23 1  34 1   written 1, not read
//   reserved   24 3  35 3   written 0, not read
//   flags      27 1  38 1   0x40, or 0xC0 for an administrator; + 0x10 when the card is set
//                           and its first byte is not 0. Read: 0xC0 and above = administrator
namespace FlashUserRecord {

constexpr int NarrowSize = 28;
constexpr int WideSize = 39;

constexpr int recordSize(bool wide) { return wide ? WideSize : NarrowSize; }

struct User {
    std::uint64_t employeeId = 0; // 40 bits as they came
    QString password;
    QString card;
    QString name;
    int admin = 0; // the MGFlag value
};

// The record of an employee; empty when the ID is outside 1 .. 2^31 - 1. A password or card
// the record cannot carry goes as none, and *dropped says so.
QByteArray build(const TerminalUserFields& fields, bool wide, const TerminalCodePage& codePage,
                 TerminalUserDropped* dropped = nullptr);
// The record at `bytes` (recordSize(wide) bytes).
User parse(const std::uint8_t* bytes, bool wide, const TerminalCodePage& codePage);

} // namespace FlashUserRecord
