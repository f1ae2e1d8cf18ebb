#pragma once
// Whether a program's output holds a phrase, for checks that name it.

#include <string_view>

inline bool Contains(std::string_view text, std::string_view part)
{
    return text.find(part) != std::string_view::npos;
}
