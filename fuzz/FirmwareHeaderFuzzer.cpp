// The 28-byte header at the front of any file a user may pick: parsing takes
// every byte pattern, encoding gives the same bytes back, and every header
// has a version text.

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>

#include "FuzzCheck.h"
#include "update/FirmwareHeader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::array<std::uint8_t, update::FIRMWARE_HEADER_SIZE> bytes{};
    std::copy_n(data, std::min(size, bytes.size()), bytes.begin());
    const update::zr_firmware_header header = update::zr_firmware_header::Parse(bytes);
    FuzzCheck(header.Encode() == bytes, "a parsed header encodes to the bytes it came from");
    FuzzCheck(!update::FirmwareVersionText(header).empty(), "every header has a version text");
    return 0;
}
