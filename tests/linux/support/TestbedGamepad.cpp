/*
 * Joins an emulator, the FUSE node it serves and a test bed device into one plugged gamepad. Plug
 * starts the node first, because Add needs its path to lead /dev/hidrawN there before the device
 * is announced. The destructor takes the two down again.
 */
#include "TestbedGamepad.h"

#include <span>

#include "GamepadReportDescriptor.h"
#include "update/GamepadIds.h"

TestbedGamepadPlug TestbedGamepad::Plug(HidTestbed& testbed, const emulator::EmulatorSettings& settings, int slot)
{
    auto emulator = std::make_shared<emulator::GamepadEmulator>(settings);
    const platform::hid::DeviceIds ids{update::TARGET_VENDOR_ID, update::TARGET_PRODUCT_ID};
    FuseHidNodeStart node = FuseHidNode::Start(emulator, ids);
    if (!node.node)
        return {nullptr, node.error};

    // Slot 0 sits on port "1-1", slot 1 on "1-2". The hidraw number is free only until the next
    // Add.
    const TestbedHidDevice device{"1-" + std::to_string(slot + 1), ids, testbed.LowestFreeHidrawNumber()};
    const std::span<const std::uint8_t> descriptor = GamepadReportDescriptor();
    const TestbedHidDescription description{HidNodeDevice::NAME, {descriptor.begin(), descriptor.end()}};
    const TestbedPaths paths = testbed.Add(device, node.node->Path(), description);
    if (paths.hidraw.empty())
        return {nullptr, "the test bed refused the gamepad"};
    // The constructor is private, so std::make_unique could not reach it.
    return {std::unique_ptr<TestbedGamepad>(
                new TestbedGamepad(testbed, emulator, std::move(node.node), paths.hidraw, device.hidrawNumber)),
            {}};
}

// Keeps only a reference to the test bed, which must outlive the gamepad.
TestbedGamepad::TestbedGamepad(HidTestbed& testbed, std::shared_ptr<emulator::GamepadEmulator> emulator,
                               std::unique_ptr<FuseHidNode> node, std::string sysfsPath, int hidrawNumber)
    : m_testbed(testbed), m_emulator(std::move(emulator)), m_node(std::move(node)), m_sysfsPath(std::move(sysfsPath)),
      m_devicePath("/dev/hidraw" + std::to_string(hidrawNumber))
{
}

TestbedGamepad::~TestbedGamepad()
{
    m_testbed.Remove(m_sysfsPath);
    m_node->Unplug();
}
