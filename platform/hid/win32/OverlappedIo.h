#pragma once
// One overlapped ReadFile or WriteFile on a handle opened with
// FILE_FLAG_OVERLAPPED, with an event of its own, that is over when the call
// returns: after a time-out it is cancelled (CancelIoEx) and the cancel is
// waited for (GetOverlappedResult with bWait), so the system never touches
// the buffer or the OVERLAPPED afterwards. An operation that completes while
// it is being cancelled counts as completed.

#include <cstdint>
#include <span>

#include <windows.h>

namespace platform::hid::win32 {

enum class IoStatus { Completed, TimedOut, Failed };

struct IoCompletion {
    IoStatus status = IoStatus::Failed;
    DWORD bytes = 0; // transferred, when completed
};

// timeoutMs may be INFINITE.
IoCompletion ReadOverlapped(HANDLE file, std::span<std::uint8_t> buffer, DWORD timeoutMs);
IoCompletion WriteOverlapped(HANDLE file, std::span<const std::uint8_t> data, DWORD timeoutMs);

} // namespace platform::hid::win32
