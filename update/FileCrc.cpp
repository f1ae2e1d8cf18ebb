/*
 * Checksums the part of an image file that its header accounts for, passing pieces of up to 64 KiB
 * from FirmwareFile to Crc32.
 */
#include "update/FileCrc.h"

#include <algorithm>
#include <array>

#include "update/Crc32.h"

namespace update {

ImageCrc FileCrc(FirmwareFile& file, const zr_firmware_header& header, const std::function<bool()>& stop)
{
    const auto size = file.Size();
    // Rewinds first because the file may have been read before; afterwards its position stays
    // where the reading ended.
    if (!size || !file.Seek(0))
        return {};
    ImageCrc result;
    result.coveredBytes = std::min(*size, FIRMWARE_HEADER_SIZE + std::uint64_t{header.fileContent});
    std::uint32_t crc = 0;
    std::array<std::uint8_t, 64 * 1024> piece;
    for (std::uint64_t done = 0; done < result.coveredBytes;) {
        if (stop()) {
            result.stopped = true;
            return result;
        }
        // With 100,000 bytes to cover, the first read asks for 65,536 and the second for 34,464.
        const auto wanted = static_cast<std::size_t>(std::min<std::uint64_t>(piece.size(), result.coveredBytes - done));
        const auto count = file.Read(piece.data(), wanted);
        if (!count || *count == 0) // an error, or a file that shrank since it was opened
            return result;
        crc = Crc32(crc, std::span<const std::uint8_t>(piece.data(), *count));
        done += *count;
    }
    // Set only after the whole range was read, so an early return never hands out a partial
    // checksum.
    result.crc = crc;
    return result;
}

} // namespace update
