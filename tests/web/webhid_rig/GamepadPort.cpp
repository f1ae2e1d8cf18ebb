/*
 * Turns text requests into actions on a single emulated gamepad and reports each outcome as text.
 * CarryOut picks the action, and Plug and Unplug replace or remove the gamepad. Plug also keeps a
 * shared pointer to the emulator, which ReadFlash uses, so the flash can be read after the gamepad
 * object is gone.
 */
#include "GamepadPort.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <optional>

#include "tests/support/HexText.h"

namespace {

constexpr std::string_view PLUG = "plug";
constexpr std::string_view UNPLUG = "unplug";
constexpr std::string_view FLASH = "flash";

// `request` without `word` and the space after it, when it starts so.
std::optional<std::string_view> Argument(std::string_view request, std::string_view word)
{
    if (request == word)
        return std::string_view();
    // The space is required: "plug a" gives "a", while "plugged" is no plug request.
    if (request.starts_with(word) && request.size() > word.size() && request[word.size()] == ' ')
        return request.substr(word.size() + 1);
    return std::nullopt;
}

// A decimal number and the rest of `text` after it and one space.
bool TakeNumber(std::string_view& text, std::uint32_t& number)
{
    // Signs, leading spaces and values beyond 32 bits are refused. "16 32" gives 16 and leaves
    // "32" for the next call.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    if (error != std::errc() || end == text.data())
        return false;
    text.remove_prefix(static_cast<std::size_t>(end - text.data()));
    if (text.starts_with(' '))
        text.remove_prefix(1);
    return true;
}

} // namespace

std::string GamepadPort::Plug(const emulator::EmulatorSettings& settings)
{
    // When and whether a gamepad is there is the rig's requests' to say.
    if (settings.plugAfterMs != 0 || !settings.plugWhenPath.empty() || settings.accessDenied)
        return "the rig plugs gamepads when asked: plug-after-ms, plug-when and access=denied do not apply";
    // Comes after the check above, so settings refused there leave the present gamepad in. If the
    // plug below fails, the port stays empty.
    Unplug();
    // The count goes up even when plugging fails, so no number is used twice.
    TestbedGamepadPlug plugged = TestbedGamepad::Plug(m_testbed, settings, m_plugs++);
    if (!plugged.gamepad)
        return plugged.error;
    m_gamepad = std::move(plugged.gamepad);
    m_lastGamepad = m_gamepad->SharedEmulator();
    std::fprintf(stderr, "korvan-webhid-rig: a gamepad is plugged in at %s\n", m_gamepad->DevicePath().c_str());
    return {};
}

void GamepadPort::Unplug()
{
    if (!m_gamepad)
        return;
    // Copied first, since the gamepad is gone by the time the message is printed.
    const std::string path = m_gamepad->DevicePath();
    m_gamepad.reset();
    std::fprintf(stderr, "korvan-webhid-rig: the gamepad at %s is unplugged\n", path.c_str());
}

std::string GamepadPort::CarryOut(std::string_view request)
{
    // Must match exactly; an empty port answers "ok" too.
    if (request == UNPLUG) {
        Unplug();
        return "ok";
    }
    // "plug" alone: a gamepad with the defaults.
    if (const auto text = Argument(request, PLUG)) {
        const emulator::SettingsParseResult settings = emulator::ParseEmulatorSettings(*text);
        if (!settings.settings)
            return "error: " + settings.error;
        const std::string error = Plug(*settings.settings);
        return error.empty() ? "ok" : "error: " + error;
    }
    if (const auto range = Argument(request, FLASH))
        return ReadFlash(*range);
    return "error: not a request: \"" + std::string(request) +
           "\" (\"plug SETTINGS\", \"unplug\" or \"flash OFFSET LENGTH\")";
}

std::string GamepadPort::ReadFlash(std::string_view range) const
{
    std::uint32_t offset = 0;
    std::uint32_t length = 0;
    // Anything left after the second number is an error, so "0 16 4" is refused.
    if (!TakeNumber(range, offset) || !TakeNumber(range, length) || !range.empty())
        return "error: \"flash\" takes an offset and a length, in decimal";
    if (!m_lastGamepad)
        return "error: no gamepad has been plugged";
    const std::uint32_t size = m_lastGamepad->Settings().flashSize;
    // Subtracting avoids a sum that wraps: 16 + 4294967290 would come to 10 in 32 bits. With 1000
    // bytes, offset 990 allows a length of 10 but not 11.
    if (offset > size || length > size - offset)
        return "error: the flash holds " + std::to_string(size) + " bytes";
    return "ok " + HexText(m_lastGamepad->ReadFlash(offset, length));
}
