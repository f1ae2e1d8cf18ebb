#pragma once
// An open gamepad channel whose device answers from a script.

#include <memory>

#include "ScriptedDevice.h"
#include "hid/CHid.h"
#include "platform/hid/emulated/EmulatedHidBackend.h"

struct ScriptedChannel {
    static constexpr const char* PATH = "test/scripted-gamepad";

    ScriptedChannel()
    {
        backend.Plug({PATH, {TARGET_VENDOR_ID, TARGET_PRODUCT_ID}, true, true, device});
        hid.DetectDevice();
        hid.OpenDevice();
    }

    platform::hid::emulated::EmulatedHidBackend backend;
    std::shared_ptr<ScriptedDevice> device = std::make_shared<ScriptedDevice>();
    platform::sys::SilentDebugOutput debugOutput;
    CHid hid{backend, debugOutput};
};
