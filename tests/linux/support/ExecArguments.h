#pragma once
// Strings as exec() takes them: pointers to each, then a null pointer. The
// strings must outlive the result.

#include <string>
#include <vector>

inline std::vector<char*> ExecArguments(const std::vector<std::string>& texts)
{
    std::vector<char*> pointers;
    for (const std::string& text : texts)
        pointers.push_back(const_cast<char*>(text.c_str()));
    pointers.push_back(nullptr);
    return pointers;
}
