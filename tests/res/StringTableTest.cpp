// The texts of the string table, which every program reads from res/.

#include <gtest/gtest.h>

#include <string_view>
#include <utility>
#include <vector>

#include "res/StringTable.h"

TEST(StringTable, HoldsBothLanguagesEntries)
{
    std::vector<std::pair<int, std::string_view>> entries;
    for (const res::StringEntry& entry : res::StringTableEntries())
        entries.emplace_back(entry.id, entry.text);
    const std::vector<std::pair<int, std::string_view>> expected{
        {132, "文件类型中显示的内容"},
        {135, "Korvan Update v2.16"},
        {241, "File type"},
        {244, "Korvan Update v2.16"},
    };
    EXPECT_EQ(entries, expected);
}
