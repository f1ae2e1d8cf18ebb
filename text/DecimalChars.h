#pragma once
// Decimals to and from text independently of the C locale (a window system
// may set it to one with a decimal comma): the standard's character
// conversions where the library has them for floating point, else streams
// in the classic locale.

#include <charconv>
#include <iterator>
#include <locale>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <system_error>

namespace text {

// The whole of `text` as a decimal, or nothing.
inline std::optional<double> DecimalFromChars(std::string_view text)
{
    double value = 0;
#if defined(__cpp_lib_to_chars)
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    if (error != std::errc{} || stop != end)
        return std::nullopt;
#else
    std::istringstream in{std::string(text)};
    in.imbue(std::locale::classic());
    in >> value;
    if (in.fail() || in.peek() != std::char_traits<char>::eof())
        return std::nullopt;
#endif
    return value;
}

// The shortest text that reads back as `value`.
inline std::string DecimalToChars(double value)
{
#if defined(__cpp_lib_to_chars)
    char text[32] = {};
    std::to_chars(text, std::end(text), value);
    return text;
#else
    for (int precision = 1;; ++precision) {
        std::ostringstream out;
        out.imbue(std::locale::classic());
        out.precision(precision);
        out << value;
        if (DecimalFromChars(out.str()) == value || precision >= 17)
            return out.str();
    }
#endif
}

} // namespace text
