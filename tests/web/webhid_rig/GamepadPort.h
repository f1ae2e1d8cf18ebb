#pragma once
// The rig's one USB port on the test bed: empty, or holding one emulated
// gamepad. Each plug puts in a fresh gamepad on a slot of its own, so that
// a HID stack sees a new device, as after a real re-plug. The flash of the
// last gamepad plugged stays readable after it has left (an update ends with
// the gamepad leaving), until the next plug.

#include <memory>
#include <string>
#include <string_view>

#include "TestbedGamepad.h"

class GamepadPort {
public:
    explicit GamepadPort(HidTestbed& testbed) : m_testbed(testbed) {}

    // Unplugs the gamepad there, then plugs one set up by `settings`; empty
    // on success, else why not.
    std::string Plug(const emulator::EmulatorSettings& settings);
    // Announces the removal and takes the gamepad out; nothing when empty.
    void Unplug();
    // Polls readable once the gamepad has left on its own (then Unplug it);
    // -1 while the port is empty.
    int LeftEvent() const { return m_gamepad ? m_gamepad->LeftEvent() : -1; }

    // Carries out a control request: "plug SETTINGS", "unplug", or
    // "flash OFFSET LENGTH" (decimal) for those bytes of the last gamepad's
    // flash. The answer is "ok", "ok HEX" with the bytes asked for, or
    // "error: " and why not.
    std::string CarryOut(std::string_view request);

private:
    std::string ReadFlash(std::string_view range) const;

    HidTestbed& m_testbed;
    std::unique_ptr<TestbedGamepad> m_gamepad;
    std::shared_ptr<const emulator::GamepadEmulator> m_lastGamepad;
    int m_plugs = 0;
};
