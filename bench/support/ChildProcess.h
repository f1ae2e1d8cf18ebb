#pragma once
// A program run as a child process and waited for, with what it cost.

#include <optional>
#include <string>
#include <vector>

struct ChildProcessRun {
    int exitStatus = -1; // -1 when a signal ended it
    double wallMs = 0;   // from before the start to after the wait
    double cpuMs = 0;    // user and system time of the child
    long peakResidentKiB = 0;
};

// Runs `program` with `arguments` and waits for it to end; nothing when it
// could not be started.
std::optional<ChildProcessRun> RunChildProcess(const std::string& program, const std::vector<std::string>& arguments);
