#include "update/FileCrc.h"

#include <array>

#include "update/Crc32.h"

namespace update {

std::optional<std::uint32_t> FileCrc(FirmwareFile& file)
{
    if (!file.Seek(0))
        return std::nullopt;
    std::uint32_t crc = 0;
    std::array<std::uint8_t, 64 * 1024> piece;
    for (;;) {
        const auto count = file.Read(piece.data(), piece.size());
        if (!count)
            return std::nullopt;
        if (*count == 0)
            break;
        crc = Crc32(crc, std::span<const std::uint8_t>(piece.data(), *count));
    }
    return crc;
}

} // namespace update
