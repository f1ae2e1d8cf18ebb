#pragma once
// The string table every window backend uses: Chinese texts at 129 + i,
// English ones at 238 + i, for text number i.

#include <optional>
#include <span>
#include <string_view>

namespace res {

inline constexpr int CHINESE_TEXT_BASE = 129;
inline constexpr int ENGLISH_TEXT_BASE = 238;

struct StringEntry {
    int id;
    std::string_view text; // UTF-8
};

// Every entry, by ascending id.
std::span<const StringEntry> StringTableEntries();

// The entry with this id, or nothing when the table has none.
std::optional<std::string_view> LoadStringResource(int id);

} // namespace res
