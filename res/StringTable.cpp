#include "res/StringTable.h"

#include <algorithm>
#include <array>

namespace res {

namespace {

struct Entry {
    int id;
    std::string_view text;
};

constexpr std::array STRING_TABLE{
    Entry{132, "文件类型中显示的内容"},
    Entry{135, "Korvan Update v2.16"},
    Entry{241, "File type"},
    Entry{244, "Korvan Update v2.16"},
};

} // namespace

std::optional<std::string_view> LoadStringResource(int id)
{
    const auto entry =
        std::find_if(STRING_TABLE.begin(), STRING_TABLE.end(), [id](const Entry& e) { return e.id == id; });
    if (entry == STRING_TABLE.end())
        return std::nullopt;
    return entry->text;
}

} // namespace res
