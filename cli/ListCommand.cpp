/*
 * Prints a line for each gamepad in the listing, with its path and state, as JSON or as text. The
 * connection comes first; the listing taken from it then drives both the lines and the exit
 * status. Gamepads that are busy, silent or closed to this user are listed too, and one entry in
 * any state is enough for success. Listing lines go to standard output, while errors and hints in
 * text go to standard error.
 */
#include <algorithm>
#include <cstdio>

#include "cli/Commands.h"
#include "cli/FindGamepad.h"
#include "cli/HexText.h"
#include "cli/Json.h"
#include "cli/OutputLines.h"
#include "platform/hid/PermissionHint.h"

namespace cli {

ExitStatus RunList(const Options& options, const Console& console)
{
    ConnectionFailure failure;
    const auto connection = GamepadConnection::Create(options, failure, console);
    if (!connection) {
        PrintLine(console.err, ErrorLine(failure.message));
        return ExitStatus::NoGamepad;
    }
    const auto gamepads = ListGamepads(*connection);
    const std::string permissionHint = platform::hid::PermissionHint();
    for (const GamepadListing& gamepad : gamepads) {
        const std::string model = gamepad.model ? HexText(*gamepad.model) : "";
        // The order decides when several conditions hold: denied comes before busy, and busy
        // before a known model. The text branches below test in the same order, so a change here
        // needs one there.
        const char* state = gamepad.permissionDenied ? "no-permission"
                            : gamepad.busy           ? "busy"
                            : gamepad.model          ? "ready"
                                                     : "not-answering";
        if (options.output == OutputStyle::Json) {
            JsonObject object = JsonEvent("gamepad");
            object["path"] = gamepad.path;
            object["state"] = state;
            if (gamepad.model)
                object["model"] = model;
            if (gamepad.permissionDenied)
                object["hint"] = permissionHint;
            std::fprintf(console.out, "%s\n", JsonLine(object).c_str());
        } else if (gamepad.permissionDenied) {
            PrintLine(console.out, gamepad.path + "  no permission to open it");
        } else if (gamepad.busy) {
            PrintLine(console.out, gamepad.path + "  being updated by another program");
        } else {
            PrintLine(console.out,
                      gamepad.path + "  model " + (gamepad.model ? model : "unknown (it does not answer)"));
        }
    }
    const bool denied = std::any_of(gamepads.begin(), gamepads.end(),
                                    [](const GamepadListing& gamepad) { return gamepad.permissionDenied; });
    // In JSON each denied gamepad's object already carries the hint. In text it is said once after
    // the list, however many were denied.
    if (denied && options.output != OutputStyle::Json)
        std::fprintf(console.err, "korvan-flash: %s\n", permissionHint.c_str());
    // An empty listing leaves standard output empty in both forms; the exit status is what tells a
    // script.
    if (gamepads.empty()) {
        std::fprintf(console.err, "korvan-flash: %s\n", NO_GAMEPAD_HINT);
        return ExitStatus::NoGamepad;
    }
    return ExitStatus::Success;
}

} // namespace cli
