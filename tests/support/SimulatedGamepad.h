#pragma once
// An emulated gamepad on an emulated bus, found and opened by the channel,
// with the protocol on top. Pauses are recorded, not slept. The channel reads
// for a fraction of the updater's own time-out, to keep fault cases quick;
// the gamepad's working times and the slow-answer bound are scaled alike, so
// that a busy gamepad is as busy, measured in reads, as it is for the updater.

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
        const double scale = static_cast<double>(readTimeoutMs) / update::OPEN_READ_TIMEOUT_MS;
        gamepad = emulator::PlugGamepad(backend, Scaled(settings, scale));
        EXPECT_TRUE(hid.Find().Ok());
        EXPECT_TRUE(hid.Open().Ok());
        hid.SetReadTimeout(readTimeoutMs);
        protocol.SetSlowAnswerTimeout(
            std::chrono::round<std::chrono::milliseconds>(update::SLOW_ANSWER_TIMEOUT * scale));
    }

    // The gamepad's working times, `scale` times as long.
    static emulator::EmulatorSettings Scaled(emulator::EmulatorSettings settings, double scale)
    {
        for (double emulator::EmulatorSettings::*time :
             {&emulator::EmulatorSettings::infoMs, &emulator::EmulatorSettings::layoutMs,
              &emulator::EmulatorSettings::eraseMs, &emulator::EmulatorSettings::writeMs,
              &emulator::EmulatorSettings::crcMs, &emulator::EmulatorSettings::saveHeadMs,
              &emulator::EmulatorSettings::endMs, &emulator::EmulatorSettings::lateMs})
            settings.*time *= scale;
        return settings;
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
