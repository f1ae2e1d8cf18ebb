#pragma once
// An emulated gamepad on an emulated bus, found and opened by the channel,
// with the protocol on top. Pauses are recorded, not slept.

#include <memory>
#include <string_view>

#include <gtest/gtest.h>

#include "emulator/PlugGamepad.h"
#include "update/GamepadChannel.h"
#include "update/UpdateProtocol.h"

struct SimulatedGamepad {
    // readTimeoutMs: how long a read waits; short keeps fault cases quick.
    explicit SimulatedGamepad(std::string_view settingsText, std::uint32_t readTimeoutMs = 20)
        : SimulatedGamepad(Parsed(settingsText), readTimeoutMs)
    {
    }

    explicit SimulatedGamepad(const emulator::EmulatorSettings& settings, std::uint32_t readTimeoutMs = 20)
    {
        gamepad = emulator::PlugGamepad(backend, settings);
        EXPECT_TRUE(hid.Find().Ok());
        EXPECT_TRUE(hid.Open().Ok());
        hid.SetReadTimeout(readTimeoutMs);
        protocol.SetEraseAckTimeout(std::chrono::milliseconds(4 * readTimeoutMs));
    }

    static emulator::EmulatorSettings Parsed(std::string_view settingsText)
    {
        const auto parsed = emulator::ParseEmulatorSettings(settingsText);
        EXPECT_TRUE(parsed.settings) << parsed.error;
        return parsed.settings.value_or(emulator::EmulatorSettings{});
    }

    platform::hid::emulated::EmulatedHidBackend backend;
    std::shared_ptr<emulator::GamepadEmulator> gamepad;
    platform::sys::SilentDebugOutput debugOutput;
    update::GamepadChannel hid{backend, debugOutput};
    update::UpdateProtocol protocol{hid, [](std::chrono::milliseconds) {}};
};
