#pragma once
// CRC-32 (IEEE 802.3: reflected polynomial 0xEDB88320, initial value and final
// XOR 0xFFFFFFFF), as zlib and the common tools compute it: what users
// compare an image file with.

#include <cstdint>
#include <span>

namespace update {

// The CRC-32 of `data` continued from `crc`, the CRC-32 of what came before
// (0 for nothing).
std::uint32_t Crc32(std::uint32_t crc, std::span<const std::uint8_t> data);

} // namespace update
