#include "platform/sys/InterruptRequests.h"

#include <string>

#include <windows.h>

#include "platform/sys/win32/ConsoleControl.h"
#include "platform/sys/win32/UniqueHandle.h"

namespace platform::sys {

namespace {

// A console control handler gets no context of ours: it finds the request
// by a name that only this process uses.
std::wstring RequestEventName(DWORD processId)
{
    return L"Local\\korvan-interrupt-request-" + std::to_wstring(processId);
}

} // namespace

BOOL WINAPI win32::OnConsoleControl(DWORD event)
{
    const UniqueHandle request(
        ::OpenEventW(EVENT_MODIFY_STATE, FALSE, RequestEventName(::GetCurrentProcessId()).c_str()));
    if (!request.IsValid())
        return FALSE;
    ::SetEvent(request.Get());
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
    m_state->requested =
        win32::UniqueHandle(::CreateEventW(nullptr, TRUE, FALSE, RequestEventName(::GetCurrentProcessId()).c_str()));
    m_state->handling = m_state->requested.IsValid() && ::SetConsoleCtrlHandler(win32::OnConsoleControl, TRUE);
}

InterruptRequests::~InterruptRequests()
{
    if (m_state->handling)
        ::SetConsoleCtrlHandler(win32::OnConsoleControl, FALSE);
}

bool InterruptRequests::Requested() const
{
    return m_state->requested.IsValid() && ::WaitForSingleObject(m_state->requested.Get(), 0) == WAIT_OBJECT_0;
}

} // namespace platform::sys
