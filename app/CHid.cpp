#include "app/CHid.h"

ReportData g_inReport{};
platform::hid::ReportBuffer g_outReport{};
std::atomic<int> g_bTargetModel{0};

CHid::CHid(platform::hid::HidBackend& backend, platform::sys::DebugOutput& debugOutput)
    : GamepadChannel(backend, debugOutput, ChannelMemory{g_inReport, g_outReport, g_bTargetModel})
{
}

int CHid::DetectDevice()
{
    const int found = FindDevice();
    if (m_bNotifyRegistered == 0) {
        RegisterForArrival();
        m_bNotifyRegistered = 1;
    }
    return found;
}

int CHid::RegisterForArrival()
{
    if (m_hNotifyWnd == nullptr)
        return 0;
    m_hDevNotify = Backend().Subscribe(*m_hNotifyWnd);
    return m_hDevNotify ? 1 : 0;
}
