#pragma once
// Owns one kernel object handle and closes it. Both null and
// INVALID_HANDLE_VALUE mean "none": the API gives either, depending on the call.

#include <utility>

#include <windows.h>

namespace platform::sys::win32 {

class UniqueHandle {
public:
    UniqueHandle() = default;
    explicit UniqueHandle(HANDLE handle) : m_handle(handle) {}
    ~UniqueHandle() { Reset(); }
    UniqueHandle(UniqueHandle&& other) noexcept : m_handle(std::exchange(other.m_handle, nullptr)) {}
    UniqueHandle& operator=(UniqueHandle&& other) noexcept
    {
        if (this != &other) {
            Reset();
            m_handle = std::exchange(other.m_handle, nullptr);
        }
        return *this;
    }

    bool IsValid() const { return m_handle != nullptr && m_handle != INVALID_HANDLE_VALUE; }
    HANDLE Get() const { return m_handle; }
    // Hands the handle to a new owner (a C runtime descriptor, ...).
    HANDLE Release() { return std::exchange(m_handle, nullptr); }
    void Reset()
    {
        if (IsValid())
            ::CloseHandle(m_handle);
        m_handle = nullptr;
    }

private:
    HANDLE m_handle = nullptr;
};

} // namespace platform::sys::win32
