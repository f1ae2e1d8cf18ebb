#include "cli/Json.h"

#include <cstddef>

namespace cli {

JsonObject JsonEvent(std::string_view event)
{
    JsonObject object;
    object["schema"] = JSON_SCHEMA;
    object["event"] = std::string(event);
    return object;
}

std::string JsonLine(const JsonObject& object)
{
    const std::string dumped = object.dump(-1, ' ', false, JsonObject::error_handler_t::replace);
    // The dump escapes C0 alone; C1 (U+0080 to U+009F, 0xC2 0x80 to 0xC2 0x9F)
    // commands a terminal as well, and can only stand in a string.
    constexpr char DIGITS[] = "0123456789abcdef";
    std::string line;
    line.reserve(dumped.size());
    for (std::size_t index = 0; index < dumped.size(); ++index) {
        const auto next = static_cast<unsigned char>(index + 1 < dumped.size() ? dumped[index + 1] : '\0');
        if (dumped[index] == '\xC2' && next >= 0x80 && next <= 0x9F) {
            line += std::string("\\u00") + DIGITS[next >> 4] + DIGITS[next & 0x0F];
            ++index;
        } else {
            line += dumped[index];
        }
    }
    return line;
}

} // namespace cli
