#pragma once
// An image as a vendor ships it: a sample's bytes without the sample's mark,
// which korvan-flash never writes to a real gamepad.

#include <algorithm>
#include <cstdint>
#include <vector>

#include "update/SampleImage.h"

inline std::vector<std::uint8_t> ShippedImage(std::uint32_t imageBytes, std::uint32_t seed = 1)
{
    auto bytes = update::MakeSampleImage({.imageBytes = imageBytes, .seed = seed});
    std::fill(bytes.begin() + 16, bytes.begin() + update::FIRMWARE_HEADER_SIZE, 0);
    return bytes;
}
