#pragma once
// The CRC-32 of a firmware image, read in pieces.

#include <cstdint>
#include <functional>
#include <optional>

#include "update/FirmwareFile.h"
#include "update/FirmwareHeader.h"

namespace update {

struct ImageCrc {
    std::optional<std::uint32_t> crc; // nothing when unreadable or stopped
    std::uint64_t coveredBytes = 0;   // the file's bytes it covers
    bool stopped = false;             // `stop` asked to stop before the end
};

// Covers the header and the firmware `header` announces, or the whole file
// when it is shorter: the bytes an update takes from it. Bytes behind them
// are never read, so a file of any size costs at most the header and 4 GiB.
// `stop` is asked before each piece.
ImageCrc FileCrc(FirmwareFile& file, const zr_firmware_header& header, const std::function<bool()>& stop);

} // namespace update
