#pragma once
// The HID report descriptor of the emulated gamepad's hidraw node, as
// HIDIOCGRDESC hands it over. Wine's HID stack builds its device from it.

#include <cstdint>
#include <span>

// One vendor-defined collection with one 64-byte input and one 64-byte output
// report, without report IDs.
std::span<const std::uint8_t> GamepadReportDescriptor();
