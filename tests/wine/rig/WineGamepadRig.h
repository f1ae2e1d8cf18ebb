#pragma once
// Emulated gamepads that Windows programs under Wine find through Wine's own
// HID stack: winebus.sys reads the host's hidraw devices through libudev.
//
// Each plugged gamepad is a TestbedGamepad: a FUSE node served by an emulated
// gamepad and a device on this process's umockdev test bed whose /dev/hidrawN
// leads to that node. Wine's processes run inside the test bed and this process's private
// mount namespace, under one wineserver kept for the rig's whole life.
//
// Run the program under umockdev-wrapper, as root, with /dev/fuse.

#include <memory>
#include <string>
#include <string_view>

#include "HidTestbed.h"
#include "TestbedGamepad.h"
#include "WineSession.h"
#include "emulator/GamepadEmulator.h"

class WineGamepadRig;

// The windows preset's build tree: $KORVAN_WINDOWS_BUILD_DIR, else the one
// this program was configured with.
std::string WindowsBuildDir();
// The Windows program the rig runs to watch Wine's HID devices.
std::string GamepadCheckProgram();

// How far the host's HID stack got with a gamepad's node, for messages: how
// often it was opened and its report descriptor handed over.
std::string NodeActivity(const TestbedGamepad& gamepad);

struct RigStart {
    std::unique_ptr<WineGamepadRig> rig; // null when it could not start
    std::string error;                   // why not
};

class WineGamepadRig {
public:
    // Why the rig cannot run on this machine (no root, /dev/fuse or Wine), or
    // empty when it can.
    static std::string UnavailableReason();
    // Enters a private mount namespace, makes the test bed, then starts Wine
    // with its prefix in `wineRoot` (see WineSession). The namespace is the
    // calling thread's: plug gamepads and run programs from that thread.
    static RigStart Start(const std::string& wineRoot);
    WineGamepadRig(const WineGamepadRig&) = delete;
    WineGamepadRig& operator=(const WineGamepadRig&) = delete;

    // Plugs in a gamepad that behaves as `settings` (the emulator's settings
    // text, e.g. "unplug=write@20"). It may be plugged while a Windows program
    // runs; Wine lists it shortly after.
    TestbedGamepadPlug Plug(std::string_view settings);

    // Returns once Windows programs list exactly `count` gamepads, and the
    // first of them has answered once (Wine's first exchange after it starts
    // a device is slow). A status other than 0: they did not within 20 s.
    ProgramRun AwaitGamepads(int count) const;

    const WineSession& Wine() const { return *m_wine; }

private:
    WineGamepadRig() = default;

    // Wine, declared last, stops first, while the test bed it runs in is
    // still there.
    HidTestbed m_testbed;
    std::unique_ptr<WineSession> m_wine;
    int m_plugs = 0; // each gamepad gets a USB port and hidraw number of its own
};
