#pragma once
// Numbers as options and settings texts write them, and the ranges they must
// lie in, shown the way help texts and errors show them. Numbers too large for
// 64 bits come back as UINT64_MAX, so that a caller's range check reports
// them as too large rather than as malformed.

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

#include "text/DecimalChars.h"

namespace text {

// Decimal, or hexadecimal after "0x".
inline std::optional<std::uint64_t> ParseUnsigned(std::string_view text)
{
    int base = 10;
    if (text.starts_with("0x") || text.starts_with("0X")) {
        base = 16;
        text.remove_prefix(2);
    }
    std::uint64_t value = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value, base);
    if (text.empty() || stop != end)
        return std::nullopt;
    if (error == std::errc::result_out_of_range)
        return std::numeric_limits<std::uint64_t>::max();
    if (error != std::errc{})
        return std::nullopt;
    return value;
}

// A number as ParseUnsigned takes it, optionally followed by K (KiB) or M (MiB).
inline std::optional<std::uint64_t> ParseSize(std::string_view text)
{
    std::uint64_t unit = 1;
    if (text.ends_with('K') || text.ends_with('k'))
        unit = 1u << 10;
    else if (text.ends_with('M') || text.ends_with('m'))
        unit = 1u << 20;
    if (unit != 1)
        text.remove_suffix(1);
    const std::optional<std::uint64_t> count = ParseUnsigned(text);
    if (!count)
        return std::nullopt;
    if (*count > std::numeric_limits<std::uint64_t>::max() / unit)
        return std::numeric_limits<std::uint64_t>::max();
    return *count * unit;
}

// A non-negative decimal such as 12, 0.5 or .5: digits and a point only, so no
// sign, exponent, "inf" or "nan".
inline std::optional<double> ParseDecimal(std::string_view text)
{
    const auto isDigitOrPoint = [](char c) { return (c >= '0' && c <= '9') || c == '.'; };
    if (text.empty() || !std::all_of(text.begin(), text.end(), isDigitOrPoint))
        return std::nullopt;
    return DecimalFromChars(text);
}

// The values a number takes, bounds included. The form says how the
// value is written (a size takes a K or M suffix) and how the bounds are shown.
enum class NumberForm { Decimal, Hex, Size };

struct NumberRange {
    std::uint64_t min;
    std::uint64_t max;
    NumberForm form;
};

inline std::string NumberText(std::uint64_t value, NumberForm form)
{
    constexpr std::uint64_t KIB = 1u << 10, MIB = 1u << 20;
    if (value == 0)
        return "0";
    if (form == NumberForm::Hex) {
        char text[24];
        std::snprintf(text, sizeof text, "0x%llX", static_cast<unsigned long long>(value));
        return text;
    }
    if (form == NumberForm::Size && value % MIB == 0)
        return std::to_string(value / MIB) + "M";
    if (form == NumberForm::Size && value % KIB == 0)
        return std::to_string(value / KIB) + "K";
    return std::to_string(value);
}

// "1 to 16M", as help texts and errors show a range.
inline std::string RangeText(const NumberRange& range)
{
    return NumberText(range.min, range.form) + " to " + NumberText(range.max, range.form);
}

// The value of `text` when it is written as the range's form takes it and lies
// inside the range.
inline std::optional<std::uint64_t> ParseInRange(std::string_view text, const NumberRange& range)
{
    const auto value = range.form == NumberForm::Size ? ParseSize(text) : ParseUnsigned(text);
    if (!value || *value < range.min || *value > range.max)
        return std::nullopt;
    return value;
}

// A range of decimals such as ParseDecimal reads.
struct DecimalRange {
    double min;
    double max;
};

inline std::string DecimalText(double value)
{
    return DecimalToChars(value);
}

inline std::string RangeText(const DecimalRange& range)
{
    return DecimalText(range.min) + " to " + DecimalText(range.max);
}

inline std::optional<double> ParseInRange(std::string_view text, const DecimalRange& range)
{
    const auto value = ParseDecimal(text);
    if (!value || *value < range.min || *value > range.max)
        return std::nullopt;
    return value;
}

} // namespace text
