#pragma once
// Whether two names reach one file, by the system's identity of it rather
// than by spelling: links, "..", and for devices, the device itself.

#include <filesystem>

namespace platform::sys {

// True when both names exist and reach the same file, or (where the system
// has device nodes) two nodes of the same device.
bool SameFileOrDevice(const std::filesystem::path& first, const std::filesystem::path& second);

} // namespace platform::sys
