#include "GamepadPort.h"

#include <algorithm>
#include <cstdio>

namespace {

constexpr std::string_view PLUG = "plug";
constexpr std::string_view UNPLUG = "unplug";

} // namespace

std::string GamepadPort::Plug(const emulator::EmulatorSettings& settings)
{
    // When and whether a gamepad is there is the rig's requests' to say.
    if (settings.plugAfterMs != 0 || !settings.plugWhenPath.empty() || settings.accessDenied)
        return "the rig plugs gamepads when asked: plug-after-ms, plug-when and access=denied do not apply";
    Unplug();
    TestbedGamepadPlug plugged = TestbedGamepad::Plug(m_testbed, settings, m_plugs++);
    if (!plugged.gamepad)
        return plugged.error;
    m_gamepad = std::move(plugged.gamepad);
    std::fprintf(stderr, "korvan-webhid-rig: a gamepad is plugged in at %s\n", m_gamepad->DevicePath().c_str());
    return {};
}

void GamepadPort::Unplug()
{
    if (!m_gamepad)
        return;
    const std::string path = m_gamepad->DevicePath();
    m_gamepad.reset();
    std::fprintf(stderr, "korvan-webhid-rig: the gamepad at %s is unplugged\n", path.c_str());
}

std::string GamepadPort::CarryOut(std::string_view request)
{
    if (request == UNPLUG) {
        Unplug();
        return "ok";
    }
    // "plug" alone: a gamepad with the defaults.
    if (request.starts_with(PLUG) && (request.size() == PLUG.size() || request[PLUG.size()] == ' ')) {
        const std::string_view text = request.substr(std::min(request.size(), PLUG.size() + 1));
        const emulator::SettingsParseResult settings = emulator::ParseEmulatorSettings(text);
        if (!settings.settings)
            return "error: " + settings.error;
        const std::string error = Plug(*settings.settings);
        return error.empty() ? "ok" : "error: " + error;
    }
    return "error: not a request: \"" + std::string(request) + "\" (\"plug SETTINGS\" or \"unplug\")";
}
