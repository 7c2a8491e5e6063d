#pragma once

#include <cstddef>
#include <cstdint>

// CRC-16/MCRF4XX (reflected 0x1021, initial 0xFFFF, no final XOR) as the terminals compute it.
// Frames store the value low byte first.
std::uint16_t CalcCrc16(const std::uint8_t* buffer, std::size_t count);
