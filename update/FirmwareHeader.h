#pragma once
// The 28-byte header in front of every firmware image file, and where the
// image's bytes lie in the file.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace update {

inline constexpr std::size_t FIRMWARE_HEADER_SIZE = 28;
// The model code every image this updater writes must carry.
inline constexpr std::uint32_t TARGET_GAMEPAD_TYPE = 0x1C41;
// The largest firmware this updater writes, and the largest flash it
// expects a gamepad to have.
inline constexpr std::uint32_t MAX_FIRMWARE_BYTES = 16u << 20;
// Images for this model show their version as a plain number.
inline constexpr std::uint32_t PLAIN_VERSION_PID = 0x1C3B;

struct zr_firmware_header {
    std::uint16_t version = 0; // in hundredths: 216 is version 2.16
    std::uint16_t beta = 0;    // 0 for a release
    std::uint32_t reserved1 = 0;
    std::uint32_t fileContent = 0; // length of the image behind the header
    std::uint32_t pid = 0;         // model code the image is for
    std::array<std::uint8_t, 12> reserved2{};

    // Fields are taken byte by byte, little-endian, never by overlaying a
    // struct on file data.
    static zr_firmware_header Parse(const std::array<std::uint8_t, FIRMWARE_HEADER_SIZE>& bytes);
    std::array<std::uint8_t, FIRMWARE_HEADER_SIZE> Encode() const;
};

// Sample images carry this in the header's reserved2 bytes, so that the
// updater can refuse to write one to a real gamepad.
inline constexpr std::string_view SAMPLE_IMAGE_MARK = "KORVANSAMPLE";
static_assert(SAMPLE_IMAGE_MARK.size() == sizeof zr_firmware_header{}.reserved2);

bool IsSampleImage(const zr_firmware_header& header);

// File offset of the image byte that lands at `flashOffset` when the gamepad
// leaves the first `startOffset` image bytes untouched. 64-bit: never wraps.
inline std::uint64_t FileOffsetOfFlashOffset(std::uint32_t startOffset, std::uint32_t flashOffset)
{
    return FIRMWARE_HEADER_SIZE + static_cast<std::uint64_t>(startOffset) + flashOffset;
}

// What makes an image unusable for this gamepad, the first in this order.
enum class ImageFault {
    None,
    WrongModel,  // its model code is another's
    SizeUnknown, // its file's size cannot be told
    Empty,       // its header announces no firmware
    TooLarge,    // more firmware than MAX_FIRMWARE_BYTES
    Truncated,   // its file ends before the firmware it announces
};

// The one check of an image's header against its file (nothing when the
// file's size cannot be told): both the update and the command line's
// refusals come from it.
ImageFault FaultOfImage(const zr_firmware_header& header, std::optional<std::uint64_t> fileBytes);

// Bytes that name neither this gamepad's model nor a length their file
// holds: no header at all, whose fields mean nothing to show.
bool IsNoImage(const zr_firmware_header& header, std::uint64_t fileBytes);

// "v2.16 beta3", "v2.16", or "216" for images of PLAIN_VERSION_PID.
std::string FirmwareVersionText(const zr_firmware_header& header);

} // namespace update
