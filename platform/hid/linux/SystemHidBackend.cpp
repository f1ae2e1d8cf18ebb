/*
 * Makes the Linux backend with its default settings; the failure text is never filled in.
 */
#include "platform/hid/SystemHidBackend.h"

#include "platform/hid/linux/LinuxHidBackend.h"

std::unique_ptr<platform::hid::HidBackend> MakeSystemHidBackend(std::string& /*failure*/)
{
    return std::make_unique<platform::hid::hidraw::LinuxHidBackend>();
}
