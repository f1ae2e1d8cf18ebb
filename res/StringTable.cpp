/*
 * Keeps the texts in a constant array searched by id; the views handed out point at string
 * literals and stay valid for the whole run.
 */
#include "res/StringTable.h"

#include <algorithm>
#include <array>

namespace res {

namespace {

// Text number 3 has the ids 132 and 241, text number 6 the ids 135 and 244.
constexpr std::array STRING_TABLE{
    StringEntry{132, "文件类型中显示的内容"},
    StringEntry{135, "Korvan Update v2.16"},
    StringEntry{241, "File type"},
    StringEntry{244, "Korvan Update v2.16"},
};

// Equal ids would pass this check; a lookup would then return the first.
static_assert(std::is_sorted(STRING_TABLE.begin(), STRING_TABLE.end(),
                             [](const StringEntry& a, const StringEntry& b) { return a.id < b.id; }));

} // namespace

std::span<const StringEntry> StringTableEntries()
{
    return STRING_TABLE;
}

std::optional<std::string_view> LoadStringResource(int id)
{
    const auto entry =
        std::find_if(STRING_TABLE.begin(), STRING_TABLE.end(), [id](const StringEntry& e) { return e.id == id; });
    if (entry == STRING_TABLE.end())
        return std::nullopt;
    return entry->text;
}

} // namespace res
