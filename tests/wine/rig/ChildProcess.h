#pragma once
// A program run by the rig, its standard output and error caught in files.
//
// Files rather than pipes: a Wine program may hand its standard handles on to
// Wine's own services, which outlive it, so the end of a pipe would not tell
// the end of the program. The program runs in a process group of its own;
// destroying a running ChildProcess kills that group and reaps the program.

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "TempDirectory.h"
#include "platform/hid/linux/UniqueFd.h"

// The environment of a program, NAME=value each.
using Environment = std::vector<std::string>;

struct ProgramRun {
    // The exit status; nothing when the program was killed by a signal or
    // did not end in time (then killed).
    std::optional<int> status;
    std::string out;
    std::string err;
    std::string failure; // why the program could not be run or waited for
};

class ChildProcess {
public:
    // Starts `arguments` (the program first, found on PATH); Started() tells
    // whether it runs.
    ChildProcess(const std::vector<std::string>& arguments, const Environment& environment);
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    bool Started() const { return m_pid > 0; }
    // Waits for the end, at most `patience` (then kills the program).
    ProgramRun Wait(std::chrono::milliseconds patience);
    // Waits until the program's standard output or error holds `text`, at
    // most `patience`; false if it ended or the time ran out first.
    bool WaitForOutput(const std::string& text, std::chrono::milliseconds patience);

private:
    std::string Output(const std::string& name) const;
    void Kill();

    TempDirectory m_outputFolder{"korvan-child"};
    std::string m_failure;
    int m_pid = -1;
    std::optional<platform::hid::hidraw::UniqueFd> m_pidFd; // readable once the program has ended
    std::optional<ProgramRun> m_ended;
};

// The environment of this process, with `changes` (NAME=value) set and the
// variables named in `removed` taken out.
Environment ChangedEnvironment(const Environment& changes, const std::vector<std::string>& removed = {});
