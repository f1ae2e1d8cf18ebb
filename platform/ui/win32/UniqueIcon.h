#pragma once
// Owns an icon loaded from the program's resources and destroys it.

#include <windows.h>

namespace platform::ui::win32 {

class UniqueIcon {
public:
    explicit UniqueIcon(HICON icon) : m_icon(icon) {}
    ~UniqueIcon()
    {
        if (m_icon)
            ::DestroyIcon(m_icon);
    }
    UniqueIcon(const UniqueIcon&) = delete;
    UniqueIcon& operator=(const UniqueIcon&) = delete;

    HICON Get() const { return m_icon; }

private:
    const HICON m_icon;
};

} // namespace platform::ui::win32
