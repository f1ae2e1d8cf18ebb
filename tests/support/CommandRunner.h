#pragma once
// Runs korvan-flash's command line in-process and captures what it says.

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "cli/Commands.h"
#include "platform/sys/OwnedFile.h"

struct CommandRun {
    cli::ExitStatus status = cli::ExitStatus::Success;
    std::string out;
    std::string err;
};

inline std::string ReadBack(std::FILE* file)
{
    std::rewind(file);
    std::string text;
    char buffer[4096];
    std::size_t count = 0;
    while ((count = std::fread(buffer, 1, sizeof buffer, file)) > 0)
        text.append(buffer, count);
    return text;
}

// `interrupted`: whether the user asked the command to stop, asked where
// stopping is safe. `hidDevices`: the HID devices instead of the system's.
inline CommandRun RunKorvanFlash(
    const std::vector<std::string>& arguments, std::function<bool()> interrupted = [] { return false; },
    platform::hid::HidBackend* hidDevices = nullptr)
{
    platform::sys::OwnedFile out(std::tmpfile());
    platform::sys::OwnedFile err(std::tmpfile());
    // The protocol's pauses are not slept: the emulated gamepad keeps its own
    // time, and the 2 s before the end command would only slow every run.
    cli::Console console{out.get(),  err.get(),
                         false,      std::move(interrupted),
                         hidDevices, [](std::chrono::milliseconds) {}};
    CommandRun run;
    run.status = cli::RunCommandLine(arguments, console);
    run.out = ReadBack(out.get());
    run.err = ReadBack(err.get());
    return run;
}
