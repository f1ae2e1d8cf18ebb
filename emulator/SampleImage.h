#pragma once
// Synthetic firmware images for the emulated gamepad: a valid header and
// pseudo-random image bytes of our own, for demonstrations, tests and
// benchmarks.

#include <cstdint>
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

// The whole file: header, image, trailing bytes.
std::vector<std::uint8_t> MakeSampleImage(const SampleImageOptions& options);

} // namespace emulator
