// korvan-flash: the gamepad updater for the command line.

#include "cli/Commands.h"
#include "platform/sys/Utf8Arguments.h"
#include "platform/sys/Terminal.h"

int main(int argc, char** argv)
{
    const platform::sys::Utf8Console utf8Console;
    Console console;
    console.terminal = platform::sys::IsTerminal(stdout);
    return ExitCode(RunCommandLine(platform::sys::Utf8Arguments(argc, argv), console));
}
