#pragma once
// One-line JSON objects for machine-readable output.

#include <cstdint>
#include <string>
#include <string_view>

std::string JsonString(std::string_view text);

class JsonObject {
public:
    JsonObject& Add(std::string_view key, std::string_view value);
    JsonObject& Add(std::string_view key, const char* value) { return Add(key, std::string_view(value)); }
    JsonObject& Add(std::string_view key, std::uint64_t value);
    JsonObject& Add(std::string_view key, double value);
    JsonObject& Add(std::string_view key, bool value);
    std::string Text() const { return m_text + "}"; }

private:
    JsonObject& AddRaw(std::string_view key, std::string_view json);
    std::string m_text = "{";
};
