#pragma once

namespace platform::hid::win32 {

// How a handle was opened: FILE_FLAG_OVERLAPPED or not. Every I/O on it must
// be of that kind.
enum class IoMode { Synchronous, Overlapped };

} // namespace platform::hid::win32
