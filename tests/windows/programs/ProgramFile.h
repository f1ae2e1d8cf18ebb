#pragma once
// A Windows program file's resources as Explorer and the loader read them:
// its version (Properties > Details) and its application manifest. Each is
// empty where the file has none.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

// FILEVERSION of the fixed version block, as "MAJOR.MINOR.PATCH.BUILD".
std::optional<std::string> FixedFileVersion(const std::filesystem::path& program);

// A value of the version's first string table ("FileDescription", ...).
std::optional<std::string> VersionString(const std::filesystem::path& program, std::wstring_view name);

// The manifest the loader runs the program under (RT_MANIFEST 1).
std::optional<std::string> ApplicationManifest(const std::filesystem::path& program);
