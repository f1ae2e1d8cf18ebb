#include "cli/Json.h"

#include <cstdio>

std::string JsonString(std::string_view text)
{
    std::string json = "\"";
    for (const char c : text) {
        switch (c) {
        case '"':
            json += "\\\"";
            break;
        case '\\':
            json += "\\\\";
            break;
        case '\n':
            json += "\\n";
            break;
        case '\r':
            json += "\\r";
            break;
        case '\t':
            json += "\\t";
            break;
        default:
            if (static_cast<unsigned char>(c) < 0x20) {
                char escaped[8];
                std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned>(c));
                json += escaped;
            } else {
                json += c;
            }
        }
    }
    return json + "\"";
}

JsonObject& JsonObject::AddRaw(std::string_view key, std::string_view json)
{
    if (m_text.size() > 1)
        m_text += ",";
    m_text += JsonString(key);
    m_text += ":";
    m_text += json;
    return *this;
}

JsonObject& JsonObject::Add(std::string_view key, std::string_view value)
{
    return AddRaw(key, JsonString(value));
}

JsonObject& JsonObject::Add(std::string_view key, std::uint64_t value)
{
    return AddRaw(key, std::to_string(value));
}

JsonObject& JsonObject::Add(std::string_view key, double value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.3f", value);
    return AddRaw(key, text);
}

JsonObject& JsonObject::Add(std::string_view key, bool value)
{
    return AddRaw(key, value ? "true" : "false");
}
