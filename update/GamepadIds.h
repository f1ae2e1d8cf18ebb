#pragma once
// The USB vendor and product ID of the gamepad in update mode: what the
// search looks for, and what an emulated gamepad shows.

#include <cstdint>

namespace update {

inline constexpr std::uint16_t TARGET_VENDOR_ID = 0x4E51;
inline constexpr std::uint16_t TARGET_PRODUCT_ID = 0x0B73;

} // namespace update
