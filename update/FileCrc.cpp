#include "update/FileCrc.h"

#include <array>

#include <zlib.h>

namespace update {

std::optional<std::uint32_t> FileCrc(FirmwareFile& file)
{
    if (!file.Seek(0))
        return std::nullopt;
    uLong crc = crc32(0L, Z_NULL, 0);
    std::array<std::uint8_t, 64 * 1024> piece;
    for (;;) {
        const auto count = file.Read(piece.data(), piece.size());
        if (!count)
            return std::nullopt;
        if (*count == 0)
            break;
        crc = crc32(crc, piece.data(), static_cast<uInt>(*count));
    }
    return static_cast<std::uint32_t>(crc);
}

} // namespace update
