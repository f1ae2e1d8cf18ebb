/*
 * Sets up the rig step by step, runs the command in it and turns the outcome into an exit status.
 * The checks come first, then the mount namespace, the policy mount, the test bed, the control
 * socket and the gamepad, and the command last, so that it finds everything in place. A step that
 * fails returns early, and the destructors of the locals made so far undo the rest. While the
 * command runs, one poll loop serves signals, control requests and the gamepad's leaving, so these
 * never run at the same time as each other.
 */
#include "WebHidRig.h"

#include <array>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string_view>
#include <vector>

#include <poll.h>
#include <unistd.h>

#include "BindMount.h"
#include "ChromiumPolicy.h"
#include "CommandProcess.h"
#include "ControlSocket.h"
#include "GamepadPort.h"
#include "HidTestbed.h"
#include "PrivateMountNamespace.h"

namespace {

// Returns the status it was given, so that a caller can report and leave in one statement.
int Stop(int status, const std::string& why)
{
    std::fprintf(stderr, "korvan-webhid-rig: %s%s\n", status == RIG_CANNOT_HOST ? "cannot run here: " : "",
                 why.c_str());
    return status;
}

// This process's environment (the test bed's variables too), with the
// fork guard preloaded after umockdev's library: Chromium forks its helpers
// while its threads run (see UmockdevForkGuard.cpp).
std::vector<std::string> CommandEnvironment()
{
    constexpr std::string_view PRELOAD = "LD_PRELOAD=";
    std::vector<std::string> environment;
    std::string preload(PRELOAD);
    for (char** variable = environ; *variable != nullptr; ++variable) {
        // LD_PRELOAD=a.so becomes LD_PRELOAD=a.so: here and gets the guard's path appended below.
        // Without the variable, the entry holds the guard alone.
        if (std::string_view(*variable).starts_with(PRELOAD))
            preload = *variable + std::string(":");
        else
            environment.emplace_back(*variable);
    }
    environment.push_back(preload + KORVAN_UMOCKDEV_FORK_GUARD);
    return environment;
}

// Until the command ends: termination requests go on to it (a second one as
// SIGKILL), control requests are carried out, and a gamepad that left on its
// own is announced gone.
int WaitForTheCommand(CommandProcess& command, const SignalDescriptor& signals, ControlSocket* control,
                      GamepadPort& port)
{
    int terminations = 0;
    for (;;) {
        // poll() skips an entry whose descriptor is negative, so without a control socket the
        // third one never fires.
        std::array<pollfd, 4> watched{{
            {command.EndedEvent(), POLLIN, 0},
            {signals.Fd(), POLLIN, 0},
            {control != nullptr ? control->Fd() : -1, POLLIN, 0},
            {port.LeftEvent(), POLLIN, 0},
        }};
        if (::poll(watched.data(), watched.size(), -1) < 0) {
            if (errno == EINTR)
                continue;
            Stop(RIG_FAILED, std::string("poll: ") + std::strerror(errno));
            // Without poll() nothing could be passed on any more, so the command is killed and
            // reaped rather than left running.
            command.Signal(SIGKILL);
            command.Wait();
            return RIG_FAILED;
        }
        if (watched[1].revents != 0) {
            // The count covers all the signals together: SIGINT followed by SIGTERM sends SIGINT,
            // then SIGKILL.
            if (const int number = signals.Take(); number != 0)
                command.Signal(++terminations > 1 ? SIGKILL : number);
        }
        if (watched[2].revents != 0)
            control->Serve([&port](std::string_view request) { return port.CarryOut(request); });
        if (watched[3].revents != 0)
            port.Unplug();
        // Looked at last, so that a request which arrived in the same round is still answered.
        if (watched[0].revents != 0)
            return command.Wait();
    }
}

} // namespace

int RunWebHidRig(const RigOptions& options, const SignalDescriptor& signals)
{
    if (!signals.IsValid())
        return Stop(RIG_FAILED, std::string("signalfd: ") + std::strerror(errno));
    if (!HidTestbed::PreloadActive())
        return Stop(RIG_USAGE, "run it under umockdev-wrapper");
    if (const std::string reason = FuseUnavailableReason(); !reason.empty())
        return Stop(RIG_CANNOT_HOST, reason);
    if (const std::string error = EnterPrivateMountNamespace(); !error.empty())
        return Stop(RIG_CANNOT_HOST, error);
    if (!std::filesystem::is_directory(CHROMIUM_POLICY_ROOT))
        return Stop(RIG_CANNOT_HOST, std::string("no ") + CHROMIUM_POLICY_ROOT + " to put the policy in");

    // Undone in the opposite order: the gamepad leaves first, the policy last.
    const PolicyFolderMake policy = PolicyFolder::Make(options.origin);
    if (!policy.folder)
        return Stop(RIG_FAILED, policy.error);
    // Declared after the policy folder, so that it is unmounted before the folder it shows goes
    // away.
    BindMount policyMount;
    if (const std::string error = policyMount.Attach(policy.folder->Path(), CHROMIUM_POLICY_ROOT); !error.empty())
        return Stop(RIG_FAILED, error);
    HidTestbed testbed;
    std::unique_ptr<ControlSocket> control;
    if (!options.control.empty()) {
        ControlSocketListen listening = ControlSocket::Listen(options.control);
        if (!listening.socket)
            return Stop(RIG_FAILED, listening.error);
        control = std::move(listening.socket);
    }
    // Holds a reference into the test bed's lifetime: it must be declared after the test bed.
    GamepadPort port(testbed);
    if (const std::string error = port.Plug(options.gamepad); !error.empty())
        return Stop(RIG_FAILED, "plugging the gamepad: " + error);

    CommandStart command = CommandProcess::Start(options.command, CommandEnvironment());
    if (!command.process)
        return Stop(RIG_COMMAND_NOT_STARTED, command.error);
    // The locals above must outlive the command, so this returns only once it has ended.
    return WaitForTheCommand(*command.process, signals, control.get(), port);
}
