/*
 * Computes the checksum a byte at a time from a 256-entry table built at compile time.
 */
#include "Crc16.h"

#include <array>

namespace {

constexpr std::array<std::uint16_t, 256> makeTable()
{
    std::array<std::uint16_t, 256> table {};
    for (unsigned i = 0; i < 256; ++i) {
        // Each entry is the remainder of one byte value after eight shifts, low bit first, which
        // is why the polynomial appears bit-reversed as 0x8408.
        std::uint16_t crc = static_cast<std::uint16_t>(i);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 1) ? static_cast<std::uint16_t>((crc >> 1) ^ 0x8408) : static_cast<std::uint16_t>(crc >> 1);
        table[i] = crc;
    }
    return table;
}

constexpr auto kTable = makeTable();

} // namespace

std::uint16_t CalcCrc16(const std::uint8_t* buffer, std::size_t count)
{
    std::uint16_t crc = 0xFFFF;
    for (std::size_t i = 0; i < count; ++i)
        crc = static_cast<std::uint16_t>(kTable[(crc ^ buffer[i]) & 0xFF] ^ (crc >> 8));
    return crc;
}
