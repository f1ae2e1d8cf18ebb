#pragma once
// One emulated gamepad on the machine's virtual USB bus: the emulator core
// behind a USB HID gadget, served over its /dev/hidgN by a thread of its own.
// Each output report the host writes reaches the emulator with report ID 0
// in front, as the gamepad's firmware gets it; each reply goes back as one
// input report at the write's start plus its delay, in order. When the
// emulator leaves (the end of an update, an unplug fault), the gadget is
// unplugged. /dev/hidgN is closed before every unbind and opened after each
// bind: Debian's 6.1 f_hid corrupts a list when one open file spans both.

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "UsbGadget.h"
#include "emulator/GamepadEmulator.h"
#include "platform/hid/linux/UniqueFd.h"

class GadgetGamepad {
public:
    // Made unplugged, on controller dummy_udc.`index`.
    GadgetGamepad(int index, emulator::EmulatorSettings settings);
    ~GadgetGamepad();
    GadgetGamepad(const GadgetGamepad&) = delete;
    GadgetGamepad& operator=(const GadgetGamepad&) = delete;

    // Plugs it in, a fresh gamepad on `settings` when given, else the one it
    // was (whose flash stays). Nothing when it is plugged in already.
    void Plug(const std::optional<emulator::EmulatorSettings>& settings);
    // Pulls it out; nothing when it is out already.
    void Unplug();
    // The emulated flash, whole, written to `path`.
    void SaveFlash(const std::string& path) const;

private:
    void Serve(platform::hid::hidraw::UniqueFd node);
    // With m_mutex held.
    void UnbindLocked();

    const platform::hid::hidraw::UniqueFd m_stop; // an eventfd: the server ends when it is readable
    mutable std::mutex m_mutex;
    UsbGadget m_gadget;
    std::shared_ptr<emulator::GamepadEmulator> m_emulator;
    bool m_plugged = false;
    std::thread m_server;
};
