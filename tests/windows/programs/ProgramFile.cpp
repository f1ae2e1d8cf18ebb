/*
 * Reads a program file's version numbers, version strings and application manifest without running
 * the program. The two version functions each build a VersionBlock, which copies the version
 * resource into memory, and ask it for values by path; the pointers it returns point into that
 * copy and last only as long as the block. The manifest is read from the file mapped as data and
 * copied out before the module is freed. Whatever is missing on the way becomes std::nullopt.
 */
#include "ProgramFile.h"

#include <cstddef>
#include <cstdio>
#include <iterator>
#include <memory>
#include <type_traits>
#include <vector>

#include <windows.h>

#include "platform/sys/win32/WideText.h"

namespace {

using platform::sys::win32::Utf8FromWide;

// A program's version resource, empty where it has none.
class VersionBlock {
public:
    explicit VersionBlock(const std::filesystem::path& program)
        : m_bytes(::GetFileVersionInfoSizeW(program.c_str(), nullptr))
    {
        // A size of 0 leaves the vector empty, and a failed read clears it, so emptiness is the
        // one sign of failure that Value has to check.
        if (m_bytes.empty() ||
            !::GetFileVersionInfoW(program.c_str(), 0, static_cast<DWORD>(m_bytes.size()), m_bytes.data()))
            m_bytes.clear();
    }

    // What VerQueryValueW finds at `path`; null where nothing is.
    const void* Value(const std::wstring& path) const
    {
        void* value = nullptr;
        UINT length = 0;
        if (m_bytes.empty() || !::VerQueryValueW(m_bytes.data(), path.c_str(), &value, &length) || length == 0)
            return nullptr;
        return value;
    }

private:
    std::vector<std::byte> m_bytes;
};

// RT_MANIFEST and CREATEPROCESS_MANIFEST_RESOURCE_ID, in their wide forms:
// the headers' forms follow UNICODE, which this build does not define.
const wchar_t* const MANIFEST_TYPE = MAKEINTRESOURCEW(24);
const wchar_t* const PROGRAM_MANIFEST_ID = MAKEINTRESOURCEW(1);

struct ModuleFree {
    void operator()(HMODULE module) const { ::FreeLibrary(module); }
};
using UniqueModule = std::unique_ptr<std::remove_pointer_t<HMODULE>, ModuleFree>;

} // namespace

std::optional<std::string> FixedFileVersion(const std::filesystem::path& program)
{
    const VersionBlock block(program);
    const auto* fixed = static_cast<const VS_FIXEDFILEINFO*>(block.Value(L"\\"));
    if (fixed == nullptr)
        return std::nullopt;
    return std::to_string(HIWORD(fixed->dwFileVersionMS)) + "." + std::to_string(LOWORD(fixed->dwFileVersionMS)) + "." +
           std::to_string(HIWORD(fixed->dwFileVersionLS)) + "." + std::to_string(LOWORD(fixed->dwFileVersionLS));
}

std::optional<std::string> VersionString(const std::filesystem::path& program, std::wstring_view name)
{
    const VersionBlock block(program);
    // The string table is named after the first language and code page
    // that the version lists.
    const auto* translation = static_cast<const WORD*>(block.Value(L"\\VarFileInfo\\Translation"));
    if (translation == nullptr)
        return std::nullopt;
    // Room for eight hex digits and the terminating null: 0x0409 and 0x04B0 give "040904b0".
    wchar_t table[9];
    std::swprintf(table, std::size(table), L"%04x%04x", translation[0], translation[1]);
    const auto* value = static_cast<const wchar_t*>(
        block.Value(L"\\StringFileInfo\\" + std::wstring(table) + L"\\" + std::wstring(name)));
    if (value == nullptr)
        return std::nullopt;
    return Utf8FromWide(value);
}

std::optional<std::string> ApplicationManifest(const std::filesystem::path& program)
{
    const UniqueModule module(
        ::LoadLibraryExW(program.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE));
    if (!module)
        return std::nullopt;
    const HRSRC resource = ::FindResourceW(module.get(), PROGRAM_MANIFEST_ID, MANIFEST_TYPE);
    if (resource == nullptr)
        return std::nullopt;
    const HGLOBAL loaded = ::LoadResource(module.get(), resource);
    const auto* bytes = static_cast<const char*>(::LockResource(loaded));
    if (bytes == nullptr)
        return std::nullopt;
    // A resource carries no terminating null, so its length has to come from SizeofResource. The
    // string is a copy, made while the module is still mapped.
    return std::string(bytes, ::SizeofResource(module.get(), resource));
}
