// korvan-flash: the gamepad updater for the command line.

#include "cli/Commands.h"
#include "platform/sys/BrokenPipe.h"
#include "platform/sys/InterruptRequests.h"
#include "platform/sys/SystemLibraries.h"
#include "platform/sys/Terminal.h"
#include "platform/sys/Utf8Arguments.h"

int main(int argc, char** argv)
{
    // Before anything loads a DLL.
    platform::sys::LoadLibrariesFromSystemFolderOnly();
    // Before any thread starts: threads inherit the blocked signals.
    const platform::sys::InterruptRequests interruptRequests;
    // Output nobody reads must not stop a flash half-way.
    const platform::sys::BrokenPipeAsError brokenPipeAsError;
    const platform::sys::Utf8Console utf8Console;
    cli::Console console;
    console.terminal = platform::sys::IsTerminal(stdout);
    console.interrupted = [&interruptRequests] { return interruptRequests.Requested(); };
    return cli::ExitCode(cli::RunCommandLine(platform::sys::Utf8Arguments(argc, argv), console));
}
