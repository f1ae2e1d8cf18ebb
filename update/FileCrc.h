#pragma once
// The CRC-32 of a whole file, read in pieces.

#include <cstdint>
#include <optional>

#include "update/FirmwareFile.h"

namespace update {

// Nothing when the file cannot be read to its end.
std::optional<std::uint32_t> FileCrc(FirmwareFile& file);

} // namespace update
