#pragma once
// Owners of GDI handles: the screen's device context, released, and the
// objects GDI makes (fonts, bitmaps), deleted.

#include <memory>
#include <type_traits>

#include <windows.h>

namespace platform::ui::win32 {

struct ScreenDcRelease {
    void operator()(HDC dc) const { ::ReleaseDC(nullptr, dc); }
};
using ScreenDc = std::unique_ptr<std::remove_pointer_t<HDC>, ScreenDcRelease>;

struct GdiObjectDelete {
    void operator()(HGDIOBJ object) const { ::DeleteObject(object); }
};
using GdiObject = std::unique_ptr<std::remove_pointer_t<HGDIOBJ>, GdiObjectDelete>;
using UniqueFont = std::unique_ptr<std::remove_pointer_t<HFONT>, GdiObjectDelete>;

} // namespace platform::ui::win32
