#pragma once
// Paths are UTF-8 inside the program. std::filesystem::path made from a
// std::string reads it in the system's narrow encoding, which on Windows is
// the ANSI code page: a name with other characters would not open. Every
// path that crosses into the file system goes through these.

#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>

namespace platform::sys {

inline std::filesystem::path PathFromUtf8(std::string_view utf8)
{
    const std::u8string text(utf8.begin(), utf8.end());
    return std::filesystem::path(text);
}

inline std::string Utf8FromPath(const std::filesystem::path& path)
{
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

// std::fopen for a UTF-8 path; `mode` is ASCII ("w", "rb", ...).
inline std::FILE* OpenFile(std::string_view utf8Path, std::string_view mode)
{
#ifdef _WIN32
    const std::wstring wideMode(mode.begin(), mode.end());
    return ::_wfopen(PathFromUtf8(utf8Path).c_str(), wideMode.c_str());
#else
    return std::fopen(std::string(utf8Path).c_str(), std::string(mode).c_str());
#endif
}

} // namespace platform::sys
