/*
 * Builds a firmware file in memory from an encoded header and a seeded byte stream, and recognizes
 * such a header later by the mark in its reserved bytes.
 */
#include "emulator/SampleImage.h"

#include <algorithm>

namespace emulator {

std::vector<std::uint8_t> MakeSampleImage(const SampleImageOptions& options)
{
    zr_firmware_header header;
    header.version = options.version;
    header.beta = options.beta;
    // Trailing bytes are left out of this length, though they follow in the file.
    header.fileContent = options.imageBytes;
    header.pid = options.pid;
    static_assert(SAMPLE_IMAGE_MARK.size() == sizeof header.reserved2);
    std::copy(SAMPLE_IMAGE_MARK.begin(), SAMPLE_IMAGE_MARK.end(), header.reserved2.begin());
    const auto headerBytes = header.Encode();

    std::vector<std::uint8_t> file(headerBytes.begin(), headerBytes.end());
    file.reserve(file.size() + options.imageBytes + options.trailingBytes);
    // xorshift32: cheap, deterministic, and no byte pattern repeats at the
    // region size, so a region written to the wrong place shows.
    std::uint32_t state = options.seed == 0 ? 0x9E3779B9u : options.seed;
    for (std::uint64_t i = 0; i < std::uint64_t{options.imageBytes} + options.trailingBytes; ++i) {
        // Zero would stay zero through all three steps, hence the replacement for seed 0. From
        // state 1 they give 0x2001, 0x2001 and 0x42021, so the first byte is 0.
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        file.push_back(static_cast<std::uint8_t>(state >> 24));
    }
    return file;
}

bool IsSampleImage(const zr_firmware_header& header)
{
    return std::equal(SAMPLE_IMAGE_MARK.begin(), SAMPLE_IMAGE_MARK.end(), header.reserved2.begin());
}

} // namespace emulator
