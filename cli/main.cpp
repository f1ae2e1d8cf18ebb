// korvan-flash: the gamepad updater for the command line.

#include <string>
#include <vector>

#include "cli/Commands.h"
#include "platform/sys/Terminal.h"

int main(int argc, char** argv)
{
    Console console;
    console.terminal = platform::sys::IsTerminal(stdout);
    return ExitCode(RunCommandLine(std::vector<std::string>(argv + 1, argv + argc), console));
}
