// The HID_ID value of a uevent, which any device may shape: the parser takes
// "BBBB:VVVVVVVV:PPPPPPPP" in hex or nothing. IDs it gives are the whole
// values of the vendor and product fields, never a part of a wider number,
// and read back the same from the kernel's own spelling of them.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string_view>

#include "FuzzCheck.h"
#include "platform/hid/linux/HidIdProperty.h"

using platform::hid::hidraw::ParseHidIdProperty;

namespace {

// A second reading of one field, digit by digit: nothing when a character is
// not a hex digit; values beyond 32 bits stay beyond them.
std::optional<std::uint64_t> HexValue(std::string_view field)
{
    constexpr std::string_view digits = "0123456789abcdef";
    std::uint64_t value = 0;
    for (const char c : field) {
        const char lower = c >= 'A' && c <= 'F' ? static_cast<char>(c - 'A' + 'a') : c;
        const std::size_t digit = digits.find(lower);
        if (digit == std::string_view::npos)
            return std::nullopt;
        value = value > 0xFFFFFFFFu ? value : value * 16 + digit;
    }
    return value;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view value(reinterpret_cast<const char*>(data), size);
    const auto ids = ParseHidIdProperty(value);
    if (!ids)
        return 0;
    const std::size_t first = value.find(':');
    const std::size_t last = value.rfind(':');
    FuzzCheck(first != std::string_view::npos && first != last, "an accepted value has three fields");
    const auto vendor = HexValue(value.substr(first + 1, last - first - 1));
    const auto product = HexValue(value.substr(last + 1));
    FuzzCheck(vendor == ids->vendorId && product == ids->productId,
              "the IDs are the whole values of the vendor and product fields");
    char kernelForm[32];
    std::snprintf(kernelForm, sizeof kernelForm, "0003:%08X:%08X", static_cast<unsigned>(ids->vendorId),
                  static_cast<unsigned>(ids->productId));
    FuzzCheck(ParseHidIdProperty(kernelForm) == ids, "the IDs read back from the kernel's spelling");
    return 0;
}
