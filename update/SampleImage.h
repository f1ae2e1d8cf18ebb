#pragma once
// Synthetic firmware images: a valid header marked as a sample and
// pseudo-random image bytes of our own, for demonstrations, tests and
// benchmarks.

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "update/FirmwareHeader.h"

namespace update {

struct SampleImageOptions {
    std::uint32_t imageBytes = 64 * 1024;
    std::uint32_t pid = TARGET_GAMEPAD_TYPE;
    std::uint16_t version = 216;
    std::uint16_t beta = 0;
    std::uint32_t trailingBytes = 0; // bytes behind the image that are not part of it
    std::uint32_t seed = 1;
};

// The file's bytes front to back, a block at a time, so that a large image
// need not be held in memory.
class SampleImageStream {
public:
    explicit SampleImageStream(const SampleImageOptions& options);

    std::uint64_t TotalBytes() const { return m_totalBytes; }
    // Fills `block` with the next bytes: the count given, short only at the end.
    std::size_t Next(std::span<std::uint8_t> block);

private:
    std::array<std::uint8_t, FIRMWARE_HEADER_SIZE> m_header;
    std::uint64_t m_totalBytes;
    std::uint64_t m_position = 0;
    std::uint32_t m_state; // of the pseudo-random image bytes
};

// The whole file: header, image, trailing bytes.
std::vector<std::uint8_t> MakeSampleImage(const SampleImageOptions& options);

} // namespace update
