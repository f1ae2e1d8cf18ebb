#pragma once
// How emulated gamepads behave: how many share the bus, and each one's
// identity, flash geometry, timing and the faults it stages. Settings come as
// one line of text (from a command line or an environment variable), e.g.
// "flash=512K,write-ms=0.2,drop=write@3" or "count=4,mute=write@50@2".

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "update/FirmwareHeader.h"

namespace emulator {

enum class FaultKind {
    Drop,       // the frame is lost: nothing done, no answer
    Mute,       // from this frame on the device does nothing and answers nothing
    Garbage,    // carried out, but the answer is not recognizable as one
    Late,       // carried out, taking lateMs longer: later answers wait behind it
    Unplug,     // the device leaves during the write: nothing done, no answer
    Refuse,     // first a report of a non-zero reply type, then carried out and answered
    RefuseOnly, // nothing done; only a report of a non-zero reply type, no answer
    Stall,      // from this frame on the device takes no report: each write fails at the host's write bound
    Repeat,     // carried out and answered, and the answer sent once more when the next frame comes in
};

struct CommandFault {
    FaultKind kind = FaultKind::Drop;
    std::uint16_t command = 0;
    std::uint32_t frame = 1; // counts frames of this command, from 1
    friend bool operator==(const CommandFault&, const CommandFault&) = default;
};

// The largest flash an emulated gamepad is given: the largest the updater
// writes, and a bound on the memory it may take.
inline constexpr std::uint32_t MAX_FLASH_BYTES = update::MAX_FIRMWARE_BYTES;

// The most gamepads one emulated bus carries (count=N).
inline constexpr std::uint32_t MAX_EMULATED_GAMEPADS = 16;

struct EmulatorSettings {
    std::uint16_t model = static_cast<std::uint16_t>(update::TARGET_GAMEPAD_TYPE);
    std::uint32_t startOffset = 0;
    std::uint32_t blockSize = 4096;
    std::uint32_t flashSize = 1u << 20;
    double frameMs = 0; // USB frame time, each way
    // How long the gamepad works on each command. It works one command at a
    // time: a command waits until the one before it is done, and its answer
    // follows every earlier answer. The defaults are a small microcontroller's
    // own flash: a 4 KiB block erased in about 20 ms, a 46-byte chunk
    // programmed in about 0.25 ms, the 8 KiB head committed (erased and
    // programmed) in about 300 ms, a region's CRC-16 in about 1 ms.
    double infoMs = 0.05;
    double layoutMs = 0.05;
    double eraseMs = 20;
    double writeMs = 0.25;
    double crcMs = 1;
    double saveHeadMs = 300;
    double endMs = 0.05;
    double lateMs = 300;       // how much longer a "late" command takes (beyond the host's 200 ms read time-out)
    double plugAfterMs = 0;    // how long after start (or after plugWhenPath exists) the gamepad is connected
    std::string plugWhenPath;  // when set, the gamepad waits for a file of this name before plugAfterMs counts
    bool accessDenied = false; // the system does not let the updater open the gamepad
    std::vector<CommandFault> faults;
    std::vector<std::uint32_t> bitflips; // flash offsets whose byte reads back with bit 0 flipped
    friend bool operator==(const EmulatorSettings&, const EmulatorSettings&) = default;
};

struct SettingsParseResult {
    std::optional<EmulatorSettings> settings; // set when the text parsed
    std::string error;                        // one line naming the offending item otherwise
};

struct GamepadsParseResult {
    std::vector<EmulatorSettings> gamepads; // one per gamepad, gamepad 1 first; empty on error
    std::string error;                      // one line naming the offending item on error
};

// Comma-separated key=value items; empty text gives one gamepad with the
// defaults. count=N puts N gamepads on the bus; an item ending in @G applies
// to gamepad G alone, and wins over the same key given for every gamepad
// (faults and bit flips add up instead).
GamepadsParseResult ParseEmulatedGamepads(std::string_view text);

// The same text for a caller that drives one gamepad: count above 1 is an
// error.
SettingsParseResult ParseEmulatorSettings(std::string_view text);

// The keys ParseEmulatedGamepads knows, in the order its help lists them.
std::vector<std::string_view> EmulatorSettingKeys();

// What ParseEmulatedGamepads takes, for a command line's --help.
std::string EmulatorSettingsHelp();

} // namespace emulator
