#pragma once
// The commands of korvan-flash; each returns the process's exit status.

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "cli/CommandLine.h"
#include "cli/ExitStatus.h"
#include "platform/hid/HidBackend.h"
#include "update/UpdateProtocol.h"

namespace cli {

// Where a command writes: standard output and error, and whether the first
// is a terminal; and whether the user asked it to stop (Ctrl-C, a termination
// request), asked where stopping is safe.
struct Console {
    std::FILE* out = stdout;
    std::FILE* err = stderr;
    bool terminal = false;
    std::function<bool()> interrupted = [] { return false; };
    // The HID devices to use instead of the system's; set by tests that
    // look at the devices afterwards.
    platform::hid::HidBackend* hidDevices = nullptr;
    // The protocol's pauses; in-process tests skip them, as the emulated
    // gamepad keeps its own time.
    update::UpdateProtocol::SleepFunction protocolSleep = update::UpdateProtocol::DefaultSleep;
};

// Parses the arguments (without the program name) and runs the command.
ExitStatus RunCommandLine(const std::vector<std::string>& arguments, const Console& console);

ExitStatus RunList(const Options& options, const Console& console);
ExitStatus RunInfo(const Options& options, const Console& console);
ExitStatus RunUpdate(const Options& options, const Console& console);
ExitStatus RunSample(const Options& options, const Console& console);

} // namespace cli
