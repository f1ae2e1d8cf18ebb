#include "platform/hid/SystemHidBackend.h"

#include "platform/hid/win32/Win32HidBackend.h"

std::unique_ptr<platform::hid::HidBackend> MakeSystemHidBackend(std::string& /*failure*/)
{
    return std::make_unique<platform::hid::win32::Win32HidBackend>();
}
