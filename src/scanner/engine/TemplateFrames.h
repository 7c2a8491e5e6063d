#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace fpengine {

// The byte layout of a template file: two frames (type 2, then type 8), each
//   C0, type, 00 00 00 00 00, A9, 169 data bytes, checksum high, checksum low, C0
// where data and checksum bytes C0 and DB are escaped as DB DC and DB DD. The checksum is the
// 16-bit sum of the type, A9 and the data bytes as they are before escaping.
namespace TemplateFrames {

constexpr std::size_t kDataSize = 169;
constexpr std::size_t kFrameSize = 180;            // unescaped
constexpr std::size_t kMinFileSize = 2 * kFrameSize; // 360
constexpr std::size_t kMaxFileSize = 2 * (kFrameSize + kDataSize + 2); // 702: every escapable byte escaped
constexpr std::uint8_t kDelimiter = 0xC0;
constexpr std::uint8_t kEscape = 0xDB;
constexpr std::uint8_t kFirstType = 2;
constexpr std::uint8_t kSecondType = 8;

using Data = std::array<std::uint8_t, kDataSize>;

std::uint16_t checksum(std::uint8_t type, const Data& data);
// Both frames of a file, escaped, ready to write.
std::vector<std::uint8_t> build(const Data& first, const Data& second);
// Strict reading: exactly two well-formed frames with correct checksums and nothing else, at
// most kMaxFileSize bytes. Every index is checked before it is read.
bool parse(const std::uint8_t* bytes, std::size_t size, Data& first, Data& second);

} // namespace TemplateFrames

} // namespace fpengine
