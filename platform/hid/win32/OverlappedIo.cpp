#include "platform/hid/win32/OverlappedIo.h"

#include "platform/sys/win32/UniqueHandle.h"

namespace platform::hid::win32 {

namespace {

// Waits for the operation `overlapped` describes, cancelling it at the
// time-out, until it is over.
IoCompletion Finish(HANDLE file, OVERLAPPED& overlapped, DWORD timeoutMs)
{
    const DWORD waited = ::WaitForSingleObject(overlapped.hEvent, timeoutMs);
    if (waited != WAIT_OBJECT_0)
        ::CancelIoEx(file, &overlapped); // fails with ERROR_NOT_FOUND when it has just completed
    DWORD bytes = 0;
    if (::GetOverlappedResult(file, &overlapped, &bytes, TRUE))
        return {IoStatus::Completed, bytes};
    if (waited == WAIT_TIMEOUT && ::GetLastError() == ERROR_OPERATION_ABORTED)
        return {IoStatus::TimedOut, 0};
    return {IoStatus::Failed, 0};
}

// `start` issues the ReadFile or WriteFile with the OVERLAPPED it is given.
template <typename Start>
IoCompletion RunOverlapped(HANDLE file, DWORD timeoutMs, Start start)
{
    // Manual reset, as GetOverlappedResult expects; ReadFile and WriteFile
    // reset it when they start.
    const sys::win32::UniqueHandle event(::CreateEventW(nullptr, TRUE, FALSE, nullptr));
    if (!event.IsValid())
        return {IoStatus::Failed, 0};
    OVERLAPPED overlapped{};
    overlapped.hEvent = event.Get();
    if (!start(overlapped) && ::GetLastError() != ERROR_IO_PENDING)
        return {IoStatus::Failed, 0};
    return Finish(file, overlapped, timeoutMs);
}

} // namespace

IoCompletion ReadOverlapped(HANDLE file, std::span<std::uint8_t> buffer, DWORD timeoutMs)
{
    return RunOverlapped(file, timeoutMs, [&](OVERLAPPED& overlapped) {
        return ::ReadFile(file, buffer.data(), static_cast<DWORD>(buffer.size()), nullptr, &overlapped);
    });
}

IoCompletion WriteOverlapped(HANDLE file, std::span<const std::uint8_t> data, DWORD timeoutMs)
{
    return RunOverlapped(file, timeoutMs, [&](OVERLAPPED& overlapped) {
        return ::WriteFile(file, data.data(), static_cast<DWORD>(data.size()), nullptr, &overlapped);
    });
}

} // namespace platform::hid::win32
