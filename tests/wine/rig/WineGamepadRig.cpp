#include "WineGamepadRig.h"

#include <cstdlib>
#include <sstream>

#include <unistd.h>

#include "PrivateMountNamespace.h"
#include "emulator/PlugGamepad.h"

namespace {

bool OnPath(const std::string& program)
{
    const char* path = std::getenv("PATH");
    std::istringstream folders(path != nullptr ? path : "");
    std::string folder;
    while (std::getline(folders, folder, ':'))
        if (!folder.empty() && ::access((folder + "/" + program).c_str(), X_OK) == 0)
            return true;
    return false;
}

} // namespace

std::string WindowsBuildDir()
{
    const char* overridden = std::getenv("KORVAN_WINDOWS_BUILD_DIR");
    return overridden != nullptr ? overridden : KORVAN_WINDOWS_BUILD_DIR;
}

std::string GamepadCheckProgram()
{
    return WindowsBuildDir() + "/tests/wine/check/gamepad-check.exe";
}

RigGamepad::RigGamepad(HidTestbed& testbed, std::shared_ptr<emulator::GamepadEmulator> emulator,
                       std::unique_ptr<FuseHidNode> node, std::string sysfsPath, int hidrawNumber)
    : m_testbed(testbed), m_emulator(std::move(emulator)), m_node(std::move(node)), m_sysfsPath(std::move(sysfsPath)),
      m_devicePath("/dev/hidraw" + std::to_string(hidrawNumber))
{
}

RigGamepad::~RigGamepad()
{
    // As the kernel does: the device is announced gone, then its node goes.
    m_testbed.Remove(m_sysfsPath);
    m_node->Unplug();
}

std::string RigGamepad::NodeActivity() const
{
    return "the node was opened " + std::to_string(m_node->Opens()) + " times, its report descriptor handed over " +
           std::to_string(m_node->DescriptorsHandedOver()) + " times";
}

std::string WineGamepadRig::UnavailableReason()
{
    if (std::string reason = FuseUnavailableReason(); !reason.empty())
        return reason;
    for (const char* program : {"wine", "wineserver", "wineboot"})
        if (!OnPath(program))
            return std::string(program) + " is not installed";
    return {};
}

RigStart WineGamepadRig::Start(const std::string& wineRoot)
{
    if (!HidTestbed::PreloadActive())
        return {nullptr, "run the program under umockdev-wrapper"};
    if (std::string error = EnterPrivateMountNamespace(); !error.empty())
        return {nullptr, error};
    std::unique_ptr<WineGamepadRig> rig(new WineGamepadRig());
    WineSessionStart wine = WineSession::Start(wineRoot);
    if (!wine.session)
        return {nullptr, wine.error};
    rig->m_wine = std::move(wine.session);
    return {std::move(rig), {}};
}

RigPlug WineGamepadRig::Plug(std::string_view settings)
{
    const emulator::SettingsParseResult parsed = emulator::ParseEmulatorSettings(settings);
    if (!parsed.settings)
        return {nullptr, parsed.error};
    auto emulator = std::make_shared<emulator::GamepadEmulator>(*parsed.settings);
    const platform::hid::DeviceIds ids{update::TARGET_VENDOR_ID, update::TARGET_PRODUCT_ID};
    FuseHidNodeStart node = FuseHidNode::Start(emulator, ids);
    if (!node.node)
        return {nullptr, node.error};

    ++m_plugs;
    const TestbedHidDevice device{"1-" + std::to_string(m_plugs), ids, m_plugs};
    const TestbedPaths paths = m_testbed.Add(device, node.node->Path());
    if (paths.hidraw.empty())
        return {nullptr, "the test bed refused the gamepad"};
    return {std::unique_ptr<RigGamepad>(
                new RigGamepad(m_testbed, emulator, std::move(node.node), paths.hidraw, device.hidrawNumber)),
            {}};
}

ProgramRun WineGamepadRig::AwaitGamepads(int count) const
{
    return m_wine->Run(GamepadCheckProgram(), {"await", std::to_string(count)});
}
