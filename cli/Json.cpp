#include "cli/Json.h"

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
    return object.dump(-1, ' ', false, JsonObject::error_handler_t::replace);
}

} // namespace cli
