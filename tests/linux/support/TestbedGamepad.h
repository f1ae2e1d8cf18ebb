#pragma once
// One emulated gamepad plugged into a umockdev test bed as the kernel shows a
// USB HID device: a FUSE node served by the emulator, and the test bed's
// device whose /dev/hidrawN leads to that node. Its hid device also carries
// the name and report descriptor, which HID stacks that read udev rather
// than ask the node (Chromium's) need to take it up.
// Destroying it unplugs it as the kernel does: the removal is announced, then
// the node goes.

#include <memory>
#include <string>

#include "FuseHidNode.h"
#include "HidTestbed.h"
#include "emulator/GamepadEmulator.h"

class TestbedGamepad;

struct TestbedGamepadPlug {
    std::unique_ptr<TestbedGamepad> gamepad; // null when it could not be plugged
    std::string error;                       // why not
};

class TestbedGamepad {
public:
    // `slot` (from 0) picks the USB port: gamepads plugged at once, or one
    // after another, each take a slot of their own. The node is the lowest
    // free /dev/hidrawN, as the kernel names it: a gamepad plugged in again
    // gets its name back.
    // Needs what FuseHidNode::Start needs.
    static TestbedGamepadPlug Plug(HidTestbed& testbed, const emulator::EmulatorSettings& settings, int slot);
    ~TestbedGamepad();
    TestbedGamepad(const TestbedGamepad&) = delete;
    TestbedGamepad& operator=(const TestbedGamepad&) = delete;

    const emulator::GamepadEmulator& Emulator() const { return *m_emulator; }
    // The same, to keep after the gamepad is unplugged.
    std::shared_ptr<const emulator::GamepadEmulator> SharedEmulator() const { return m_emulator; }
    // The FUSE node, as Linux programs open it directly.
    const FuseHidNode& Node() const { return *m_node; }
    // /dev/hidrawN, as programs under the test bed open it.
    const std::string& DevicePath() const { return m_devicePath; }
    // Polls readable once the gamepad has left on its own (an unplug fault,
    // the end of an update): the removal is then still to be announced, by
    // destroying this.
    int LeftEvent() const { return m_node->UnpluggedEvent(); }

private:
    TestbedGamepad(HidTestbed& testbed, std::shared_ptr<emulator::GamepadEmulator> emulator,
                   std::unique_ptr<FuseHidNode> node, std::string sysfsPath, int hidrawNumber);

    HidTestbed& m_testbed;
    const std::shared_ptr<emulator::GamepadEmulator> m_emulator;
    const std::unique_ptr<FuseHidNode> m_node;
    const std::string m_sysfsPath; // of the hidraw device
    const std::string m_devicePath;
};
