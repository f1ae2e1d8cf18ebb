#pragma once
// korvan-flash's machine-readable output: one JSON object a line, each
// naming the schema it follows and its event (docs/json-output.md).

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace cli {

// Raised when a field changes meaning or goes; new fields and events keep it.
inline constexpr int JSON_SCHEMA = 1;

// Fields keep the order they are set in: "schema" and "event" come first.
using JsonObject = nlohmann::ordered_json;

// {"schema":1,"event":event}, for the caller to add its fields to.
JsonObject JsonEvent(std::string_view event);

// The object on one line, without the line's end. Strings are written as
// UTF-8; where the text is not UTF-8 (a Linux file name may hold any
// bytes), each stray byte or cut-off sequence becomes U+FFFD, so the rest of
// the name stays readable and the line stays valid JSON.
std::string JsonLine(const JsonObject& object);

} // namespace cli
