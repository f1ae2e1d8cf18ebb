/*
 * Produces a complete firmware file from a few options: an encoded header, then xorshift bytes for
 * the image and for whatever trails it. Position and generator state carry over between calls to
 * Next, so the bytes do not depend on how a caller splits its blocks.
 */
#include "update/SampleImage.h"

#include <algorithm>

namespace update {

namespace {

std::array<std::uint8_t, FIRMWARE_HEADER_SIZE> SampleHeader(const SampleImageOptions& options)
{
    zr_firmware_header header;
    header.version = options.version;
    header.beta = options.beta;
    header.fileContent = options.imageBytes;
    header.pid = options.pid;
    std::copy(SAMPLE_IMAGE_MARK.begin(), SAMPLE_IMAGE_MARK.end(), header.reserved2.begin());
    return header.Encode();
}

} // namespace

// Xorshift never leaves state 0, so a seed of 0 is replaced; otherwise each byte behind the header
// would be 0.
SampleImageStream::SampleImageStream(const SampleImageOptions& options)
    : m_header(SampleHeader(options)),
      m_totalBytes(FIRMWARE_HEADER_SIZE + std::uint64_t{options.imageBytes} + options.trailingBytes),
      m_state(options.seed == 0 ? 0x9E3779B9u : options.seed)
{
}

std::size_t SampleImageStream::Next(std::span<std::uint8_t> block)
{
    // The position never passes the total, so the subtraction cannot wrap. With 100 bytes left a
    // 4096-byte block gets 100, and the next call returns 0.
    const auto count = static_cast<std::size_t>(std::min<std::uint64_t>(block.size(), m_totalBytes - m_position));
    for (std::size_t i = 0; i < count; ++i, ++m_position) {
        if (m_position < FIRMWARE_HEADER_SIZE) {
            block[i] = m_header[static_cast<std::size_t>(m_position)];
            continue;
        }
        // xorshift32: cheap, deterministic, and no byte pattern repeats at the
        // region size, so a region written to the wrong place shows.
        m_state ^= m_state << 13;
        m_state ^= m_state >> 17;
        m_state ^= m_state << 5;
        block[i] = static_cast<std::uint8_t>(m_state >> 24);
    }
    return count;
}

std::vector<std::uint8_t> MakeSampleImage(const SampleImageOptions& options)
{
    SampleImageStream stream(options);
    std::vector<std::uint8_t> file(static_cast<std::size_t>(stream.TotalBytes()));
    stream.Next(file);
    return file;
}

} // namespace update
