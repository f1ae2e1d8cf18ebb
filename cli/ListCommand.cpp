#include <cstdio>

#include "cli/Commands.h"
#include "cli/FindGamepad.h"
#include "cli/HexText.h"
#include "cli/Json.h"

ExitStatus RunList(const Options& options, const Console& console)
{
    std::string error;
    const auto connection = GamepadConnection::Create(options, error);
    if (!connection) {
        std::fprintf(console.err, "korvan-flash: %s\n", error.c_str());
        return ExitStatus::NoGamepad;
    }
    const auto gamepads = ListGamepads(*connection);
    for (const GamepadListing& gamepad : gamepads) {
        const std::string model = gamepad.model ? HexText(*gamepad.model) : "";
        const char* state = gamepad.permissionDenied ? "no-permission" : gamepad.model ? "ready" : "not-answering";
        if (options.output == OutputStyle::Json) {
            JsonObject object;
            object.Add("path", gamepad.path).Add("state", state);
            if (gamepad.model)
                object.Add("model", model);
            std::fprintf(console.out, "%s\n", object.Text().c_str());
        } else if (gamepad.permissionDenied) {
            std::fprintf(console.out, "%s  no permission to open it\n", gamepad.path.c_str());
        } else {
            std::fprintf(console.out, "%s  model %s\n", gamepad.path.c_str(),
                         gamepad.model ? model.c_str() : "unknown (it does not answer)");
        }
    }
    if (gamepads.empty()) {
        std::fprintf(console.err, "korvan-flash: %s\n", NO_GAMEPAD_HINT);
        return ExitStatus::NoGamepad;
    }
    return ExitStatus::Updated;
}
