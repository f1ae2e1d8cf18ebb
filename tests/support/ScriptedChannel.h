#pragma once
// An open gamepad channel whose device answers from a script.

#include <memory>

#include "ScriptedDevice.h"
#include "platform/hid/emulated/EmulatedHidBackend.h"
#include "update/GamepadChannel.h"

// `Channel` is GamepadChannel or a face built on it.
template <typename Channel>
struct BasicScriptedChannel {
    static constexpr const char* PATH = "test/scripted-gamepad";

    BasicScriptedChannel()
    {
        backend.Plug({PATH, {update::TARGET_VENDOR_ID, update::TARGET_PRODUCT_ID}, true, true, device});
        hid.Find();
        hid.Open();
    }

    platform::hid::emulated::EmulatedHidBackend backend;
    std::shared_ptr<ScriptedDevice> device = std::make_shared<ScriptedDevice>();
    platform::sys::SilentDebugOutput debugOutput;
    Channel hid{backend, debugOutput};
};

using ScriptedChannel = BasicScriptedChannel<update::GamepadChannel>;
