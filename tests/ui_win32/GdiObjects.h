#pragma once
// Owners of the GDI objects the checks draw and read pictures with: the
// backend's, and a memory device context of their own.

#include <memory>
#include <type_traits>

#include <windows.h>

#include "platform/ui/win32/GdiOwners.h"

using platform::ui::win32::GdiObject;
using platform::ui::win32::ScreenDc;

struct DcDelete {
    void operator()(HDC dc) const { ::DeleteDC(dc); }
};
using MemoryDc = std::unique_ptr<std::remove_pointer_t<HDC>, DcDelete>;

// Keeps an object selected into a device context while it lives.
class Selection {
public:
    Selection(HDC dc, HGDIOBJ object) : m_dc(dc), m_previous(::SelectObject(dc, object)) {}
    ~Selection() { ::SelectObject(m_dc, m_previous); }
    Selection(const Selection&) = delete;
    Selection& operator=(const Selection&) = delete;

private:
    HDC m_dc;
    HGDIOBJ m_previous;
};

// A 32-bit picture of `width` x `height` GDI draws into, top row first.
inline BITMAPINFO TopDownFormat(LONG width, LONG height)
{
    BITMAPINFO format{};
    format.bmiHeader.biSize = sizeof(format.bmiHeader);
    format.bmiHeader.biWidth = width;
    format.bmiHeader.biHeight = -height;
    format.bmiHeader.biPlanes = 1;
    format.bmiHeader.biBitCount = 32;
    format.bmiHeader.biCompression = BI_RGB;
    return format;
}
