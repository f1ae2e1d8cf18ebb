#include "GamepadReportDescriptor.h"

namespace {

// Each line is one item: its prefix byte (tag, type and data size), then its
// data, little-endian. No Report ID item: the reports are unnumbered (ID 0),
// so a hidraw read gives the 64 data bytes alone and a write takes them
// behind a 0 byte, as the gamepad's node does.
constexpr std::uint8_t DESCRIPTOR[] = {
    0x06, 0x00, 0xFF, // Usage Page (vendor defined 0xFF00)
    0x09, 0x01,       // Usage (1)
    0xA1, 0x01,       // Collection (Application)
    0x15, 0x00,       //   Logical Minimum (0)
    0x26, 0xFF, 0x00, //   Logical Maximum (255)
    0x75, 0x08,       //   Report Size (8 bits)
    0x95, 0x40,       //   Report Count (64)
    0x09, 0x01,       //   Usage (1)
    0x81, 0x02,       //   Input (Data, Variable, Absolute): 64 bytes
    0x09, 0x01,       //   Usage (1)
    0x91, 0x02,       //   Output (Data, Variable, Absolute): 64 bytes
    0xC0,             // End Collection
};

} // namespace

std::span<const std::uint8_t> GamepadReportDescriptor()
{
    return DESCRIPTOR;
}
