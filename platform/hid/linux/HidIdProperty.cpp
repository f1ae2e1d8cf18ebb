/*
 * Turns a HID_ID value into a vendor and product ID. The text is cut at its colons into three hex
 * fields, each parsed on its own. Any malformed field rejects the whole value, so no half-read IDs
 * come back.
 */
#include "platform/hid/linux/HidIdProperty.h"

#include <array>
#include <charconv>
#include <cstdint>
#include <limits>

namespace platform::hid::hidraw {

namespace {

constexpr std::size_t FIELD_COUNT = 3;

std::optional<std::uint32_t> ParseHexField(std::string_view field)
{
    std::uint32_t value = 0;
    const char* end = field.data() + field.size();
    const auto [stop, error] = std::from_chars(field.data(), end, value, 16);
    // Comparing stop with the end refuses trailing characters: "05x" parses as 5 but stops early.
    if (field.empty() || error != std::errc{} || stop != end)
        return std::nullopt;
    return value;
}

} // namespace

std::optional<DeviceIds> ParseHidIdProperty(std::string_view value)
{
    std::array<std::uint32_t, FIELD_COUNT> fields{};
    for (std::size_t i = 0; i < FIELD_COUNT; ++i) {
        const std::size_t colon = value.find(':');
        const bool last = i + 1 == FIELD_COUNT;
        // Every field but the last needs a colon after it, so "3:1" fails at the second field and
        // "3:1:2:4" at the third.
        if (last != (colon == std::string_view::npos))
            return std::nullopt;
        const auto field = ParseHexField(value.substr(0, colon));
        if (!field)
            return std::nullopt;
        fields[i] = *field;
        value = last ? std::string_view{} : value.substr(colon + 1);
    }
    constexpr std::uint32_t idLimit = std::numeric_limits<std::uint16_t>::max();
    // Checked before the casts, which would silently cut 0x00012345 down to 0x2345.
    if (fields[1] > idLimit || fields[2] > idLimit)
        return std::nullopt;
    return DeviceIds{static_cast<std::uint16_t>(fields[1]), static_cast<std::uint16_t>(fields[2])};
}

} // namespace platform::hid::hidraw
