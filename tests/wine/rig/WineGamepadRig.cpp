/*
 * Brings the rig up in a fixed order: the preload check, the mount namespace, the test bed, then
 * Wine. A step that reports an error ends the start with a null rig and the reason as text. On a
 * started rig, Plug adds gamepads and AwaitGamepads runs the check program under Wine to wait for
 * them.
 */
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
    // Empty entries are skipped: PATH=/usr/bin::/opt tries /usr/bin/wine, then /opt/wine.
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

std::string NodeActivity(const TestbedGamepad& gamepad)
{
    return "the node was opened " + std::to_string(gamepad.Node().Opens()) +
           " times, its report descriptor handed over " + std::to_string(gamepad.Node().DescriptorsHandedOver()) +
           " times";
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
    // Constructing the rig makes the test bed, which has to exist before Wine starts, because the
    // server inherits its variables from this process.
    std::unique_ptr<WineGamepadRig> rig(new WineGamepadRig());
    WineSessionStart wine = WineSession::Start(wineRoot);
    if (!wine.session)
        return {nullptr, wine.error};
    rig->m_wine = std::move(wine.session);
    return {std::move(rig), {}};
}

TestbedGamepadPlug WineGamepadRig::Plug(std::string_view settings)
{
    const emulator::SettingsParseResult parsed = emulator::ParseEmulatorSettings(settings);
    if (!parsed.settings)
        return {nullptr, parsed.error};
    // Counted up before the call, so the first gamepad gets 1 and a failed plug still uses up its
    // number; settings that do not parse use none.
    return TestbedGamepad::Plug(m_testbed, *parsed.settings, ++m_plugs);
}

ProgramRun WineGamepadRig::AwaitGamepads(int count) const
{
    return m_wine->Run(GamepadCheckProgram(), {"await", std::to_string(count)});
}
