/*
 * Computes the checksum bytewise from a compile-time table and can carry on from an earlier
 * result.
 */
#include "update/Crc32.h"

#include <array>

namespace update {

namespace {

constexpr std::array<std::uint32_t, 256> MakeCrc32Table()
{
    std::array<std::uint32_t, 256> table{};
    for (std::uint32_t byte = 0; byte < 256; ++byte) {
        std::uint32_t crc = byte;
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 1) ? (crc >> 1) ^ 0xEDB88320u : crc >> 1;
        table[byte] = crc;
    }
    return table;
}

constexpr auto kCrc32Table = MakeCrc32Table();

} // namespace

std::uint32_t Crc32(std::uint32_t crc, std::span<const std::uint8_t> data)
{
    // Undoes the inversion that ended the previous call, so chained pieces give the same value as
    // one run. A start of 0 becomes 0xFFFFFFFF, and empty data returns crc unchanged.
    crc = ~crc;
    for (const std::uint8_t byte : data)
        crc = (crc >> 8) ^ kCrc32Table[(crc ^ byte) & 0xFF];
    return ~crc;
}

} // namespace update
