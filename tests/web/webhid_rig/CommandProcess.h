#pragma once
// The command the rig runs: a child process that inherits the rig's
// standard streams and mount namespace, and is killed should the rig itself
// die. Destroying it while it runs kills it.

#include <memory>
#include <string>
#include <vector>

#include "platform/hid/linux/UniqueFd.h"

class CommandProcess;

struct CommandStart {
    std::unique_ptr<CommandProcess> process; // null when it could not start
    std::string error;                       // why not
};

class CommandProcess {
public:
    // Runs `command` (the program first, found on PATH) in `environment`
    // (NAME=value each), with every signal unblocked, whatever this thread
    // blocks.
    static CommandStart Start(const std::vector<std::string>& command, const std::vector<std::string>& environment);
    ~CommandProcess();
    CommandProcess(const CommandProcess&) = delete;
    CommandProcess& operator=(const CommandProcess&) = delete;

    // Polls readable once the process has ended.
    int EndedEvent() const { return m_pidFd.Get(); }
    void Signal(int number) const;
    // Waits for the end; its exit status as a shell tells it: the status, or
    // 128 + N when signal N ended it.
    int Wait();

private:
    CommandProcess(int pid, platform::hid::hidraw::UniqueFd pidFd);

    const int m_pid;
    const platform::hid::hidraw::UniqueFd m_pidFd;
    bool m_reaped = false;
};
