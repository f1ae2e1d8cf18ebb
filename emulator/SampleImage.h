#pragma once
// Synthetic firmware images for the emulated gamepad: a valid header and
// pseudo-random image bytes of our own, for demonstrations, tests and
// benchmarks.

#include <cstdint>
#include <string_view>
#include <vector>

#include "update/FirmwareHeader.h"

namespace emulator {

struct SampleImageOptions {
    std::uint32_t imageBytes = 64 * 1024;
    std::uint32_t pid = TARGET_GAMEPAD_TYPE;
    std::uint16_t version = 216;
    std::uint16_t beta = 0;
    std::uint32_t trailingBytes = 0; // bytes behind the image that are not part of it
    std::uint32_t seed = 1;
};

// Sample images carry this in the header's reserved2 bytes, so that the
// updater can refuse to write one to a real gamepad.
inline constexpr std::string_view SAMPLE_IMAGE_MARK = "KORVANSAMPLE";

// The whole file: header, image, trailing bytes.
std::vector<std::uint8_t> MakeSampleImage(const SampleImageOptions& options);

bool IsSampleImage(const zr_firmware_header& header);

} // namespace emulator
