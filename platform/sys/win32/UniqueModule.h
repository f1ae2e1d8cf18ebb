#pragma once
// Owns a DLL loaded with LoadLibraryExW and frees it: whatever was taken from
// it (GetProcAddress) is valid for as long as this lives.

#include <memory>
#include <type_traits>

#include <windows.h>

namespace platform::sys::win32 {

struct ModuleFreer {
    void operator()(HMODULE module) const { ::FreeLibrary(module); }
};
using UniqueModule = std::unique_ptr<std::remove_pointer_t<HMODULE>, ModuleFreer>;

} // namespace platform::sys::win32
