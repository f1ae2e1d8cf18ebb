/*
 * Reads the vendor and product ID out of a path's text, without opening the interface. The path is
 * scanned for the vendor prefix, and the digits and product prefix must follow it directly.
 */
#include "platform/hid/win32/InterfacePathIds.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdint>

namespace platform::hid::win32 {

namespace {

constexpr std::string_view VENDOR_PREFIX = "vid_";
constexpr std::string_view PRODUCT_PREFIX = "&pid_";
constexpr std::size_t ID_DIGITS = 4;

char LowerAscii(char c)
{
    return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
}

bool StartsWithIgnoringCase(std::string_view text, std::string_view prefix)
{
    // Only `text` is lowered, so `prefix` must be given in lower case.
    return text.size() >= prefix.size() &&
           std::equal(prefix.begin(), prefix.end(), text.begin(), [](char p, char t) { return p == LowerAscii(t); });
}

bool IsHexDigit(char c)
{
    return std::isxdigit(static_cast<unsigned char>(c)) != 0;
}

// Four hex digits at the start of `text`, which must not go on with a fifth.
std::optional<std::uint16_t> LeadingId(std::string_view text)
{
    // With "1234&pid_" the character after the digits is '&', so 0x1234 is read; "12345" is
    // refused rather than cut short.
    if (text.size() < ID_DIGITS || (text.size() > ID_DIGITS && IsHexDigit(text[ID_DIGITS])))
        return std::nullopt;
    if (!std::all_of(text.begin(), text.begin() + ID_DIGITS, IsHexDigit))
        return std::nullopt;
    std::uint16_t id = 0;
    std::from_chars(text.data(), text.data() + ID_DIGITS, id, 16);
    return id;
}

} // namespace

std::optional<DeviceIds> IdsFromInterfacePath(std::string_view path)
{
    for (std::size_t at = 0; at + VENDOR_PREFIX.size() <= path.size(); ++at) {
        std::string_view rest = path.substr(at);
        if (!StartsWithIgnoringCase(rest, VENDOR_PREFIX))
            continue;
        rest.remove_prefix(VENDOR_PREFIX.size());
        const auto vendorId = LeadingId(rest);
        // The first "vid_" decides: when what follows it doesn't fit, the rest of the path is not
        // searched.
        if (!vendorId)
            return std::nullopt;
        rest.remove_prefix(ID_DIGITS);
        if (!StartsWithIgnoringCase(rest, PRODUCT_PREFIX))
            return std::nullopt;
        rest.remove_prefix(PRODUCT_PREFIX.size());
        const auto productId = LeadingId(rest);
        if (!productId)
            return std::nullopt;
        // "vid_12ab&pid_0034#" gives 0x12AB and 0x0034.
        return DeviceIds{*vendorId, *productId};
    }
    return std::nullopt;
}

} // namespace platform::hid::win32
