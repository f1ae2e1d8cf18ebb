/*
 * Loads the system's HID functions and builds the backend on them; when loading fails, it returns
 * null and puts the reason in `failure`.
 */
#include "platform/hid/SystemHidBackend.h"

#include "platform/hid/win32/Win32HidBackend.h"

std::unique_ptr<platform::hid::HidBackend> MakeSystemHidBackend(std::string& failure)
{
    std::string loadFailure;
    auto api = platform::hid::win32::HidApi::Load(loadFailure);
    if (!api) {
        failure = "The system's HID functions could not be loaded (" + loadFailure + ").";
        return nullptr;
    }
    return std::make_unique<platform::hid::win32::Win32HidBackend>(std::move(api));
}
