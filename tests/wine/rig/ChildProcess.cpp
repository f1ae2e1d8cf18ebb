/*
 * Starts a program with its input from /dev/null and its output going to two files, then follows
 * it through a pidfd. The constructor sets the pid and pidfd, or leaves a failure text that Wait
 * hands back. Once Wait or Kill has reaped the program, m_ended holds the result and the pid is no
 * longer used. WaitForOutput may be called before that, as it reads the files without reaping.
 * ChangedEnvironment builds a list in the form the constructor takes.
 */
#include "ChildProcess.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fstream>
#include <iterator>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include "ExecArguments.h"

extern char** environ;

namespace {

constexpr char OUT_FILE[] = "out";
constexpr char ERR_FILE[] = "err";
// How often WaitForOutput looks at the files.
constexpr std::chrono::milliseconds OUTPUT_POLL{20};

std::string NameOf(const std::string& variable)
{
    // Without a '=', find gives npos and substr returns the whole string.
    return variable.substr(0, variable.find('='));
}

} // namespace

ChildProcess::ChildProcess(const std::vector<std::string>& arguments, const Environment& environment)
{
    if (m_outputFolder.Path().empty()) {
        m_failure = std::string("making a folder for the output: ") + std::strerror(errno);
        return;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, (m_outputFolder.Path() + "/" + OUT_FILE).c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, (m_outputFolder.Path() + "/" + ERR_FILE).c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    // Group 0 makes the child the leader of a new group whose id is its own pid; Kill relies on
    // this when it signals -m_pid.
    posix_spawnattr_setpgroup(&attributes, 0);

    const auto argv = ExecArguments(arguments);
    const auto envp = ExecArguments(environment);
    pid_t pid = -1;
    // posix_spawnp returns the error number, so the check below uses that and not errno.
    const int error = ::posix_spawnp(&pid, argv[0], &actions, &attributes, argv.data(), envp.data());
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0) {
        m_failure = "starting " + arguments.front() + ": " + std::strerror(error);
        return;
    }
    m_pid = pid;
    m_pidFd.emplace(static_cast<int>(::syscall(SYS_pidfd_open, pid, 0)));
}

ChildProcess::~ChildProcess()
{
    // Skipped once the program is reaped, since its pid may by then belong to another process.
    if (Started() && !m_ended)
        Kill();
    if (!m_outputFolder.Path().empty()) {
        ::unlink((m_outputFolder.Path() + "/" + OUT_FILE).c_str());
        ::unlink((m_outputFolder.Path() + "/" + ERR_FILE).c_str());
    }
}

ProgramRun ChildProcess::Wait(std::chrono::milliseconds patience)
{
    // A child can be reaped only once, so later calls get the stored result.
    if (m_ended)
        return *m_ended;
    ProgramRun run;
    if (!Started()) {
        run.failure = m_failure;
        return run;
    }
    pollfd ended{m_pidFd->Get(), POLLIN, 0};
    int ready = 0;
    do {
        ready = ::poll(&ended, 1, static_cast<int>(patience.count()));
    } while (ready < 0 && errno == EINTR);
    if (ready == 1) {
        int status = 0;
        ::waitpid(m_pid, &status, 0);
        // An exit with 3 gives status 3; an end by a signal such as SIGSEGV leaves the status
        // empty.
        if (WIFEXITED(status))
            run.status = WEXITSTATUS(status);
    } else {
        run.failure = "did not end within " + std::to_string(patience.count()) + " ms: killed";
        Kill();
    }
    run.out = Output(OUT_FILE);
    run.err = Output(ERR_FILE);
    // Replaces what Kill stored, so that after a timeout later calls also report the time limit
    // instead of plain "killed".
    m_ended = run;
    return run;
}

bool ChildProcess::WaitForOutput(const std::string& text, std::chrono::milliseconds patience)
{
    const auto deadline = std::chrono::steady_clock::now() + patience;
    while (Started() && !m_ended) {
        if (Output(OUT_FILE).find(text) != std::string::npos || Output(ERR_FILE).find(text) != std::string::npos)
            return true;
        pollfd ended{m_pidFd->Get(), POLLIN, 0};
        // A timeout of 0 only asks whether the program has ended; its status is left for Wait to
        // collect.
        if (::poll(&ended, 1, 0) == 1 || std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(OUTPUT_POLL);
    }
    return false;
}

std::string ChildProcess::Output(const std::string& name) const
{
    std::ifstream file(m_outputFolder.Path() + "/" + name, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    // Windows programs end their lines with CR LF.
    text.erase(std::remove(text.begin(), text.end(), '\r'), text.end());
    return text;
}

void ChildProcess::Kill()
{
    ::kill(-m_pid, SIGKILL);
    ::waitpid(m_pid, nullptr, 0);
    m_ended = ProgramRun{std::nullopt, Output(OUT_FILE), Output(ERR_FILE), "killed"};
}

Environment ChangedEnvironment(const Environment& changes, const std::vector<std::string>& removed)
{
    Environment environment;
    for (char** variable = environ; *variable != nullptr; ++variable) {
        const std::string name = NameOf(*variable);
        // Whole names are compared: a change HOME=/a drops the inherited HOME=/b but keeps
        // HOMEDIR=/c.
        const bool replaced = std::any_of(changes.begin(), changes.end(),
                                          [&](const std::string& change) { return NameOf(change) == name; });
        if (!replaced && std::find(removed.begin(), removed.end(), name) == removed.end())
            environment.emplace_back(*variable);
    }
    // Added without a look at `removed`, so a name given in both lists ends up set.
    environment.insert(environment.end(), changes.begin(), changes.end());
    return environment;
}
