#pragma once
// A valid image for the accepted model, as `korvan-flash sample` makes it.

#include <cstdint>
#include <vector>

#include "update/SampleImage.h"

inline std::vector<std::uint8_t> Sample(std::uint32_t bytes = 16 * 1024, std::uint32_t pid = 0x1C41)
{
    return update::MakeSampleImage({.imageBytes = bytes, .pid = pid});
}
