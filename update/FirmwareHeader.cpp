/*
 * Converts the image header between bytes and fields, judges it against the file's size and words
 * its version. Parse accepts any bytes, so its fields prove nothing until FaultOfImage has judged
 * them. FaultOfImage does not look at the sample mark, so a caller that must refuse samples asks
 * IsSampleImage too.
 */
#include "update/FirmwareHeader.h"

#include <algorithm>
#include <cstdio>

#include "update/ByteOrder.h"

namespace update {

zr_firmware_header zr_firmware_header::Parse(const std::array<std::uint8_t, FIRMWARE_HEADER_SIZE>& bytes)
{
    zr_firmware_header header;
    header.version = LoadLe16(&bytes[0]);
    header.beta = LoadLe16(&bytes[2]);
    header.reserved1 = LoadLe32(&bytes[4]);
    header.fileContent = LoadLe32(&bytes[8]);
    header.pid = LoadLe32(&bytes[12]);
    std::copy_n(bytes.begin() + 16, header.reserved2.size(), header.reserved2.begin());
    return header;
}

std::array<std::uint8_t, FIRMWARE_HEADER_SIZE> zr_firmware_header::Encode() const
{
    std::array<std::uint8_t, FIRMWARE_HEADER_SIZE> bytes{};
    StoreLe16(&bytes[0], version);
    StoreLe16(&bytes[2], beta);
    StoreLe32(&bytes[4], reserved1);
    StoreLe32(&bytes[8], fileContent);
    StoreLe32(&bytes[12], pid);
    std::copy(reserved2.begin(), reserved2.end(), bytes.begin() + 16);
    return bytes;
}

namespace {

std::uint64_t ImageFileBytes(const zr_firmware_header& header)
{
    // Widened before adding: a fileContent of 0xFFFFFFFF gives 4,294,967,323, which 32 bits could
    // not hold.
    return FIRMWARE_HEADER_SIZE + std::uint64_t{header.fileContent};
}

} // namespace

// The first match wins, so another model's image is WrongModel even when its size is unknown. The
// size test must come before fileBytes is dereferenced.
ImageFault FaultOfImage(const zr_firmware_header& header, std::optional<std::uint64_t> fileBytes)
{
    if (header.pid != TARGET_GAMEPAD_TYPE)
        return ImageFault::WrongModel;
    if (!fileBytes)
        return ImageFault::SizeUnknown;
    if (header.fileContent == 0)
        return ImageFault::Empty;
    // No gamepad's flash takes it: erasing toward its end would only meet
    // blocks the gamepad does not acknowledge.
    if (header.fileContent > MAX_FIRMWARE_BYTES)
        return ImageFault::TooLarge;
    // A file that ends before its image would leave flash without image
    // bytes behind it.
    if (*fileBytes < ImageFileBytes(header))
        return ImageFault::Truncated;
    // Extra bytes behind the image are no fault: with a fileContent of 1000, a file of 1027 bytes
    // is Truncated, while 1028 or more pass.
    return ImageFault::None;
}

// A text file with "aaaa" at bytes 8 to 11 announces 1,633,771,873 bytes, so unless its pid
// happens to match, a short one counts as no image.
bool IsNoImage(const zr_firmware_header& header, std::uint64_t fileBytes)
{
    // Another model's image still fits its file.
    return header.pid != TARGET_GAMEPAD_TYPE && fileBytes < ImageFileBytes(header);
}

std::string FirmwareVersionText(const zr_firmware_header& header)
{
    char text[48];
    // Tested first, so these images never show a beta. In the others the beta number prints in
    // hexadecimal: 26 appears as beta1a.
    if (header.pid == PLAIN_VERSION_PID)
        std::snprintf(text, sizeof text, "%d", static_cast<int>(header.version));
    else if (header.beta != 0)
        std::snprintf(text, sizeof text, "v%.2f beta%x", header.version / 100.0, static_cast<unsigned>(header.beta));
    else
        std::snprintf(text, sizeof text, "v%.2f", header.version / 100.0);
    return text;
}

bool IsSampleImage(const zr_firmware_header& header)
{
    return std::equal(SAMPLE_IMAGE_MARK.begin(), SAMPLE_IMAGE_MARK.end(), header.reserved2.begin());
}

} // namespace update
