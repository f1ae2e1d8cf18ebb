#pragma once
// The .ico container: several square pictures of one icon, each stored as a
// PNG, as Windows Vista and later and Wine read them.

#include <cstdint>
#include <span>
#include <vector>

namespace res {

struct IconPicture {
    int size;                      // width and height in pixels, 1 to 256
    std::vector<std::uint8_t> png; // the picture, PNG-encoded
};

// The bytes of an .ico file holding `pictures` in the order given.
std::vector<std::uint8_t> IconFile(std::span<const IconPicture> pictures);

} // namespace res
