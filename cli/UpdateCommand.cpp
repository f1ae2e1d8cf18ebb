#include <cstdio>

#include "cli/Commands.h"
#include "cli/FindGamepad.h"
#include "cli/HexText.h"
#include "cli/ImageCheck.h"
#include "cli/UpdateMessages.h"
#include "cli/UpdateOutput.h"
#include "update/FlashUpdate.h"

namespace cli {

ExitStatus RunUpdate(const Options& options, const Console& console)
{
    const auto output = MakeUpdateOutput(options.output, console.terminal, console.out, console.err);
    FirmwareFile image;
    const ImageCheck check = CheckImage(options.file, image);
    if (!check.Usable()) {
        output->Error(check.status, check.problem);
        return check.status;
    }
    if (check.sample && !options.simulate) {
        output->Error(ExitStatus::FileRefused, options.file +
                                                   " is a synthetic sample for --simulate, not firmware; it is "
                                                   "never written to a real gamepad.");
        return ExitStatus::FileRefused;
    }

    ConnectionFailure failure;
    const auto connection = GamepadConnection::Create(options, failure);
    if (!connection) {
        output->Error(failure.status, failure.message);
        return failure.status;
    }
    if (options.waitSeconds)
        output->Notice("waiting", "Waiting for the gamepad in update mode...");
    const FoundGamepad gamepad = FindGamepad(*connection, options, console.interrupted);
    if (gamepad.status != ExitStatus::Updated) {
        output->Error(gamepad.status, gamepad.message);
        return gamepad.status;
    }
    output->Notice("gamepad", "Gamepad at " + gamepad.path + ", model " + HexText(gamepad.model) + ".");
    output->Notice("image", "Image " + options.file + ": " + FirmwareVersionText(check.header) + ", " +
                                std::to_string(check.header.fileContent) + " bytes.");

    FlashUpdate update(connection->Protocol(), *output, console.interrupted);
    return ExitStatusOf(update.Run(image, check.header));
}

} // namespace cli
