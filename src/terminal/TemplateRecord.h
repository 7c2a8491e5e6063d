#pragma once

#include <QByteArray>

#include <cstdint>
#include <optional>

// A fingerprint template with its owner, as the template upload carries it and as the
// flash-disk template file holds it (344 bytes, numbers big-endian):
//   0..4 employee ID, 5 finger number (1 or 2 on the link; flash disks bring up to 10),
//   6..343 the terminal's 338-byte template, opaque to the program.
namespace TemplateRecord {

constexpr int FingerTemplateSize = 338;
constexpr int Size = 5 + 1 + FingerTemplateSize; // 344
constexpr int LinkFingers = 2;                    // fingers 1 and 2 travel over the link

struct Parsed {
    std::uint64_t employeeId = 0;
    int finger = 0;
    QByteArray fingerTemplate; // 338 bytes
};

// ID (5 bytes) and finger: the key of a template request and of a record.
QByteArray key(std::uint64_t employeeId, int finger);
// The whole record; empty unless the template has 338 bytes.
QByteArray build(std::uint64_t employeeId, int finger, const QByteArray& fingerTemplate);
// A record of `size` bytes at `bytes`; nothing unless there are 344.
std::optional<Parsed> parse(const char* bytes, int size);

} // namespace TemplateRecord
