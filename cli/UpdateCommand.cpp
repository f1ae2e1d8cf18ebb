/*
 * Carries an update from the image check to the exit status, for one gamepad or for several at
 * once. RunUpdate prepares the output, the image and the connection, in that order, then hands
 * them on. UpdateOne works on the calling thread with the connection's own protocol; UpdateSeveral
 * starts a thread for each gamepad it may open, and those threads share the connection and the
 * image but keep their own channel, protocol, reader and outcome slot. Several outcomes are
 * reduced to the worst one.
 */
#include <algorithm>
#include <array>
#include <cstdio>
#include <thread>

#include "cli/Commands.h"
#include "cli/DryRun.h"
#include "cli/FindGamepad.h"
#include "cli/GamepadsOutput.h"
#include "cli/HexText.h"
#include "cli/ImageCheck.h"
#include "cli/UpdateMessages.h"
#include "cli/UpdateOutput.h"
#include "platform/power/KeepMachineUp.h"
#include "platform/sys/Terminal.h"
#include "update/FlashUpdate.h"

namespace cli {

namespace {

// The image, checked once before any gamepad is touched; a synthetic sample
// is for the emulated gamepad only.
ImageCheck CheckImageForUpdate(const Options& options, update::FirmwareFile& image)
{
    ImageCheck check = CheckImage(options.file, image, options.file);
    // An image refused already keeps its first reason. A sample is turned down only without
    // --simulate, so the emulated gamepad still accepts it.
    if (check.Usable() && check.sample && !options.simulate) {
        check.status = ExitStatus::FileRefused;
        check.problem = options.file + " is a synthetic sample for --simulate, not firmware; it is never written to "
                                       "a real gamepad.";
    }
    return check;
}

std::string ImageNotice(const Options& options, const ImageCheck& check)
{
    return "Image " + options.file + ": " + update::FirmwareVersionText(check.header) + ", " +
           std::to_string(check.header.fileContent) + " bytes.";
}

std::string GamepadNotice(const FoundGamepad& gamepad)
{
    return "Gamepad at " + gamepad.path + ", model " + HexText(gamepad.model) + ".";
}

// A console whose escape sequences could not be switched on still takes a
// carriage return. Exchange lines (-vv) would tear a bar drawn in place.
Screen ScreenOf(const Options& options, const Console& console)
{
    // One -v still allows a bar; from two on, plain lines are used even on a terminal.
    if (!console.terminal || options.verbosity > 1)
        return Screen::Lines;
    return platform::sys::AcceptsCursorMoves(console.out) ? Screen::CursorMoves : Screen::CarriageOnly;
}

// The outcome that counts for the exit status of several, worst first: an
// interruption, a gamepad left without complete firmware, an image that does
// not fit, a gamepad another program is updating, one not ours to open, one
// not there.
int Severity(ExitStatus status)
{
    constexpr std::array WORST_FIRST{ExitStatus::Interrupted, ExitStatus::DeviceFailed, ExitStatus::FileRefused,
                                     ExitStatus::Busy,        ExitStatus::NoPermission, ExitStatus::NoGamepad};
    // The distance from the end is the rank: Interrupted gives 6, DeviceFailed 5, down to
    // NoGamepad with 1. A status not in the list, Success included, is found at the end and gives
    // 0.
    const auto found = std::find(WORST_FIRST.begin(), WORST_FIRST.end(), status);
    return static_cast<int>(WORST_FIRST.end() - found);
}

ExitStatus WorstOf(const std::vector<GamepadOutcome>& outcomes)
{
    ExitStatus worst = ExitStatus::Success;
    // Starts from Success at rank 0 and moves only on a strictly higher rank. A status that a
    // gamepad can newly end with therefore needs a place in WORST_FIRST, or it would not show in
    // the result.
    for (const GamepadOutcome& outcome : outcomes)
        if (Severity(outcome.status) > Severity(worst))
            worst = outcome.status;
    return worst;
}

// One of several gamepads, on its own thread: a channel, a protocol and a
// reader of the image of its own; nothing it does waits for the others.
GamepadOutcome UpdateOneOfSeveral(GamepadConnection& connection, const std::string& path,
                                  const update::FirmwareFile& image, const update::zr_firmware_header& header,
                                  UpdateOutput& output, const std::function<bool()>& interrupted)
{
    update::GamepadChannel channel(connection.Backend(), connection.Debug());
    update::UpdateProtocol protocol(channel, connection.ProtocolSleep());
    const auto exchangeLines = connection.ExchangeLinesFor(path);
    // The protocol is given a bare pointer, so exchangeLines has to stay alive for as long as the
    // protocol exchanges anything.
    protocol.SetExchangeWatcher(exchangeLines.get());
    FoundGamepad found = SelectGamepadAt(channel, path);
    // Opening is tried only after a successful selection and replaces its result, so the single
    // test below covers both steps and reports the message of the one that failed.
    if (found.status == ExitStatus::Success)
        found = OpenSelectedGamepad(channel, protocol);
    if (found.status != ExitStatus::Success) {
        output.Error(found.status, found.message);
        return {path, found.status, found.message};
    }
    output.Notice("gamepad", "Found, model " + HexText(found.model) + ".");
    update::FirmwareFile reader;
    // The shared image is const and serves only as the source here; the update then reads through
    // an object that no other thread uses.
    reader.OpenShared(image);
    update::FlashUpdate update(protocol, output, interrupted);
    const update::UpdateReport report = update.Run(reader, header);
    return {path, ExitStatusOf(report), MessageOf(report)};
}

ExitStatus UpdateSeveral(const Options& options, const Console& console, UpdateOutput& output,
                         GamepadConnection& connection, const update::FirmwareFile& image, const ImageCheck& check)
{
    const FoundGamepads found = FindGamepads(connection, options, console.interrupted);
    if (found.status != ExitStatus::Success) {
        output.Error(found.status, found.message);
        return found.status;
    }
    output.Notice("image", ImageNotice(options, check));

    // The gamepads that can be opened come first and the denied ones after them. One index then
    // means the same gamepad in paths, outputs and outcomes: with two found and one denied, 0 and
    // 1 get threads and 2 gets the permission error.
    std::vector<std::string> paths = found.paths;
    paths.insert(paths.end(), found.denied.begin(), found.denied.end());
    // Needs its name: an unnamed temporary would be destroyed at the end of this statement, before
    // any thread has started. It lasts until the function returns.
    const platform::power::KeepMachineUp keptUp(connection.Debug());
    const auto outputs =
        MakeGamepadsOutput(options.output, ScreenOf(options, console), console.out, console.err, paths);
    // Sized before the threads start, because each writes its own element without a lock. Growing
    // the vector while they run would move the elements under them.
    std::vector<GamepadOutcome> outcomes(paths.size());
    {
        // The block's end destroys the jthreads, which joins them, so every outcome is written
        // before WorstOf reads it. The lambdas refer to locals declared outside the block, which
        // outlive them; index alone is copied, since the loop goes on changing it.
        std::vector<std::jthread> workers;
        for (std::size_t index = 0; index < found.paths.size(); ++index)
            workers.emplace_back([&, index] {
                outcomes[index] = UpdateOneOfSeveral(connection, paths[index], image, check.header, outputs->Of(index),
                                                     console.interrupted);
            });
        // Reported from this thread while the others are already updating, through outputs and
        // slots that no worker uses.
        for (std::size_t index = found.paths.size(); index < paths.size(); ++index) {
            const std::string message = NoPermissionMessage(paths[index]);
            outputs->Of(index).Error(ExitStatus::NoPermission, message);
            outcomes[index] = {paths[index], ExitStatus::NoPermission, message};
        }
    }
    const ExitStatus status = WorstOf(outcomes);
    outputs->Summary(outcomes, status);
    return status;
}

ExitStatus UpdateOne(const Options& options, const Console& console, UpdateOutput& output,
                     GamepadConnection& connection, update::FirmwareFile& image, const ImageCheck& check)
{
    const FoundGamepad gamepad = FindGamepad(connection, options, console.interrupted);
    if (gamepad.status != ExitStatus::Success) {
        output.Error(gamepad.status, gamepad.message);
        return gamepad.status;
    }
    output.Notice("gamepad", GamepadNotice(gamepad));
    output.Notice("image", ImageNotice(options, check));
    // A dry run takes the same way as an update up to here, so a refused image or a missing
    // gamepad ends it with the same status. It returns before the machine is kept up and before a
    // FlashUpdate exists.
    if (options.dryRun)
        return DryRun(connection.Protocol(), output, image, check.header);

    const platform::power::KeepMachineUp keptUp(connection.Debug());
    update::FlashUpdate update(connection.Protocol(), output, console.interrupted);
    return ExitStatusOf(update.Run(image, check.header));
}

} // namespace

ExitStatus RunUpdate(const Options& options, const Console& console)
{
    // Made first, so that the errors below, usage errors included, come out in the style the user
    // asked for.
    const auto output = MakeUpdateOutput(options.output, ScreenOf(options, console), console.out, console.err);
    if (options.dryRun && options.SeveralGamepads()) {
        output->Error(ExitStatus::Usage, "--dry-run looks at one gamepad: give --device once, or not at all.");
        return ExitStatus::Usage;
    }
    update::FirmwareFile image;
    // Comes before the connection: a file that cannot be used is reported without searching for a
    // gamepad or waiting for one.
    const ImageCheck check = CheckImageForUpdate(options, image);
    if (!check.Usable()) {
        output->Error(check.status, check.problem);
        return check.status;
    }

    ConnectionFailure failure;
    const auto connection = GamepadConnection::Create(options, failure, console);
    if (!connection) {
        output->Error(failure.status, failure.message);
        return failure.status;
    }
    // Said before the search begins, so that the user knows what the program is waiting for. The
    // number appears only when a count was given.
    if (options.waitSeconds)
        output->Notice("waiting", options.count
                                      ? "Waiting for " + std::to_string(*options.count) + " gamepads in update mode..."
                                      : "Waiting for the gamepad in update mode...");
    const ExitStatus status = options.SeveralGamepads()
                                  ? UpdateSeveral(options, console, *output, *connection, image, check)
                                  : UpdateOne(options, console, *output, *connection, image, check);
    // The transcript is the user's record, not the update's: a line that could
    // not be written is told once the update is over, and counts only when
    // nothing worse happened.
    const std::string transcriptFailure = connection->TranscriptFailure();
    // Asked once the update functions have returned, when the worker threads of several gamepads
    // are joined and can add nothing more.
    if (transcriptFailure.empty())
        return status;
    output->Error(ExitStatus::CannotWrite, transcriptFailure);
    // A failed gamepad keeps its own status although the transcript error is printed too; a
    // successful update ends as CannotWrite.
    return status == ExitStatus::Success ? ExitStatus::CannotWrite : status;
}

} // namespace cli
