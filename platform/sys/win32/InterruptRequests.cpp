#include "platform/sys/InterruptRequests.h"

#include <mutex>

#include <windows.h>

#include "platform/sys/win32/ConsoleControl.h"
#include "platform/sys/win32/UniqueHandle.h"

namespace platform::sys {

namespace {

// A console control handler is called with no context of ours: it reaches
// the request through this, the one piece of process state the console's
// contract forces. The event has no name, so no other program can make it
// first, signal it or deny us access to it. The lock keeps an owner that
// goes from closing the event under a handler that is setting it.
struct ConsoleRequest {
    std::mutex lock;
    HANDLE event = nullptr; // the living owner's; none without one
};

ConsoleRequest consoleRequest;

} // namespace

BOOL WINAPI win32::OnConsoleControl(DWORD event)
{
    {
        const std::lock_guard lock(consoleRequest.lock);
        if (!consoleRequest.event)
            return FALSE;
        ::SetEvent(consoleRequest.event);
    }
    // For these the system ends the program once the handler returns.
    if (event == CTRL_CLOSE_EVENT || event == CTRL_LOGOFF_EVENT || event == CTRL_SHUTDOWN_EVENT)
        ::Sleep(InterruptRequests::CLOSE_GRACE_MS);
    return TRUE;
}

struct InterruptRequests::SystemState {
    win32::UniqueHandle requested; // manual-reset: once set, it stays set
    bool handling = false;
};

InterruptRequests::InterruptRequests() : m_state(std::make_unique<SystemState>())
{
    m_state->requested = win32::UniqueHandle(::CreateEventW(nullptr, TRUE, FALSE, nullptr));
    if (!m_state->requested.IsValid())
        return;
    {
        const std::lock_guard lock(consoleRequest.lock);
        consoleRequest.event = m_state->requested.Get();
    }
    m_state->handling = ::SetConsoleCtrlHandler(win32::OnConsoleControl, TRUE);
}

InterruptRequests::~InterruptRequests()
{
    if (m_state->handling)
        ::SetConsoleCtrlHandler(win32::OnConsoleControl, FALSE);
    const std::lock_guard lock(consoleRequest.lock);
    if (consoleRequest.event == m_state->requested.Get())
        consoleRequest.event = nullptr;
}

int InterruptRequests::PollDescriptor() const
{
    return -1; // the console's events come to a handler, not to a descriptor
}

bool InterruptRequests::Requested() const
{
    return m_state->requested.IsValid() && ::WaitForSingleObject(m_state->requested.Get(), 0) == WAIT_OBJECT_0;
}

} // namespace platform::sys
