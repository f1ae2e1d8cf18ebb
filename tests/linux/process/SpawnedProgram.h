#pragma once
// A program run as a child process whose standard output and error come back
// through pipes, so that a test can wait for what it says and then signal it.
//
// The child starts with every signal at its default and none blocked, as
// from an interactive shell, whatever the test runner set. Destroying a
// running SpawnedProgram kills and reaps it.

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <sys/types.h>

#include "platform/hid/linux/UniqueFd.h"

enum class StandardOutput {
    Read,   // a pipe this object reads
    Closed, // a pipe whose reader has already gone
};

struct ProgramEnd {
    std::optional<int> exitStatus; // nothing: killed by a signal or still running
    std::optional<int> signal;     // the signal that ended it
    std::string out;
    std::string err;
};

class SpawnedProgram {
public:
    // `arguments`: the program's path first.
    SpawnedProgram(const std::vector<std::string>& arguments, StandardOutput output = StandardOutput::Read);
    ~SpawnedProgram();
    SpawnedProgram(const SpawnedProgram&) = delete;
    SpawnedProgram& operator=(const SpawnedProgram&) = delete;

    // Empty when it runs; otherwise why it could not be started.
    const std::string& StartFailure() const { return m_startFailure; }
    // Waits until standard output or error holds `text`; false when the
    // program closed both first or `patience` ran out.
    bool WaitForOutput(std::string_view text, std::chrono::milliseconds patience);
    void Signal(int signal) const;
    // Ends the program with SIGKILL where it stands, with no chance to tidy
    // up. It is stopped first, so no system call of it is cut short half-way.
    void Kill();
    // Reads until the program closes its output, then reaps it; after
    // `patience` it is killed instead.
    ProgramEnd Wait(std::chrono::milliseconds patience);

private:
    // Reads what is there, waiting at most `patience`; false once both
    // pipes are closed or nothing came in time.
    bool ReadSome(std::chrono::milliseconds patience);
    bool Contains(std::string_view text) const;

    std::string m_startFailure;
    pid_t m_pid = -1;
    std::optional<platform::hid::hidraw::UniqueFd> m_out;
    std::optional<platform::hid::hidraw::UniqueFd> m_err;
    ProgramEnd m_end;
    bool m_reaped = false;
};
