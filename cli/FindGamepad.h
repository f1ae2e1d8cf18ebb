#pragma once
// Finding the gamepad in update mode for a command: by search or by the path
// the user gave, waiting for it when asked, telling "not there" from "there
// but not ours to open".

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "cli/CommandLine.h"
#include "cli/ExitStatus.h"
#include "cli/GamepadConnection.h"

namespace cli {

struct FoundGamepad {
    ExitStatus status = ExitStatus::Success; // Success: found, open and answering
    std::string message;                     // one line otherwise
    std::string path;
    std::uint16_t model = 0;
};

// Selects the gamepad, opens the channel and asks its model code. A wait for
// the gamepad (--wait) ends early with Interrupted once `interrupted` says so.
FoundGamepad FindGamepad(GamepadConnection& connection, const Options& options,
                         const std::function<bool()>& interrupted);

// "The gamepad at PATH cannot be opened: permission denied." and the remedy.
std::string NoPermissionMessage(const std::string& path);

// "The gamepad at PATH is being updated by another program." and what to do.
std::string BusyMessage(const std::string& path);

// Selects the gamepad at `path` for the channel; Success when it is there.
FoundGamepad SelectGamepadAt(update::GamepadChannel& hid, const std::string& path);

// Opens the gamepad a channel has selected and asks its model code.
FoundGamepad OpenSelectedGamepad(update::GamepadChannel& hid, update::UpdateProtocol& protocol);

struct FoundGamepads {
    ExitStatus status = ExitStatus::Success; // Success: there are gamepads to update
    std::string message;                     // one line otherwise
    std::vector<std::string> paths;          // to update, in the system's order
    std::vector<std::string> denied;         // the gamepad's IDs, but not ours to open
};

// The gamepads of an update of several: with --all every gamepad in update
// mode, waiting (--wait) for one or for --count of them; otherwise the
// paths given with --device.
FoundGamepads FindGamepads(GamepadConnection& connection, const Options& options,
                           const std::function<bool()>& interrupted);

struct GamepadListing {
    std::string path;
    std::optional<std::uint16_t> model; // nothing: it did not answer, or was not asked
    bool permissionDenied = false;
    bool busy = false; // another program is updating it: not asked
};

// Every interface carrying the gamepad's IDs, each asked for its model code.
std::vector<GamepadListing> ListGamepads(GamepadConnection& connection);

extern const char* const NO_GAMEPAD_HINT;

} // namespace cli
