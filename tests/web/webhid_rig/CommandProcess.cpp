/*
 * Starts a program with fork and exec and tracks the child until it is reaped. Start learns the
 * outcome through a pipe: end of file means the exec worked, an errno value means it did not.
 * After Wait has collected the child, m_reaped keeps Signal and the destructor away from its pid.
 */
#include "CommandProcess.h"

#include <cerrno>
#include <csignal>
#include <cstring>

#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include "ExecArguments.h"

using platform::hid::hidraw::UniqueFd;

namespace {

// Between fork() and exec() in a process with threads: system calls only.
[[noreturn]] void BecomeCommand(char* const* argv, char* const* envp, pid_t rig, int errorPipe)
{
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (::getppid() != rig)
        ::_exit(127); // the rig died before the line above
    // The signal mask survives exec, so signals blocked in the forking thread would stay blocked
    // in the command.
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    ::execvpe(argv[0], argv, envp);
    const int error = errno;
    [[maybe_unused]] const ssize_t told = ::write(errorPipe, &error, sizeof error);
    ::_exit(127);
}

} // namespace

CommandStart CommandProcess::Start(const std::vector<std::string>& command, const std::vector<std::string>& environment)
{
    // Built before the fork: allocating in the child could hang on a lock another thread held at
    // that moment.
    const std::vector<char*> argv = ExecArguments(command);
    const std::vector<char*> envp = ExecArguments(environment);

    // Closed on a successful exec: an empty read means the command runs.
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0)
        return {nullptr, std::string("making a pipe: ") + std::strerror(errno)};
    UniqueFd reading(ends[0]);
    UniqueFd writing(ends[1]);
    const pid_t rig = ::getpid();
    const pid_t pid = ::fork();
    if (pid < 0)
        return {nullptr, std::string("fork: ") + std::strerror(errno)};
    if (pid == 0)
        BecomeCommand(argv.data(), envp.data(), rig, writing.Get());
    ::close(writing.Release()); // else the read below never ends

    UniqueFd pidFd(static_cast<int>(::syscall(SYS_pidfd_open, pid, 0)));
    // Owns the child from here on, so the error returns below kill and reap it through the
    // destructor.
    std::unique_ptr<CommandProcess> process(new CommandProcess(pid, std::move(pidFd)));
    int execError = 0;
    ssize_t count = 0;
    do {
        count = ::read(reading.Get(), &execError, sizeof execError);
    } while (count < 0 && errno == EINTR);
    if (count > 0)
        return {nullptr, "starting " + command.front() + ": " + std::strerror(execError)};
    if (!process->m_pidFd.IsValid())
        return {nullptr, std::string("pidfd_open: ") + std::strerror(errno)};
    return {std::move(process), {}};
}

CommandProcess::CommandProcess(int pid, UniqueFd pidFd) : m_pid(pid), m_pidFd(std::move(pidFd)) {}

CommandProcess::~CommandProcess()
{
    if (m_reaped)
        return;
    ::kill(m_pid, SIGKILL);
    ::waitpid(m_pid, nullptr, 0);
}

void CommandProcess::Signal(int number) const
{
    if (!m_reaped)
        ::kill(m_pid, number);
}

int CommandProcess::Wait()
{
    int status = 0;
    while (::waitpid(m_pid, &status, 0) < 0 && errno == EINTR) {
    }
    // The kernel may now give the pid to another process, which a later kill would hit.
    m_reaped = true;
    // SIGKILL, number 9, gives 137; a plain exit with 3 gives 3.
    return WIFSIGNALED(status) ? 128 + WTERMSIG(status) : WEXITSTATUS(status);
}
