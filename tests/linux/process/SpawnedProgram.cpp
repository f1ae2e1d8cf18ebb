/*
 * Runs a program through posix_spawn() with standard input from /dev/null and its output and error
 * on pipes. Both kinds of waiting go through ReadSome, which polls the two pipes together and
 * appends to m_end, so what WaitForOutput has read is still in the result of Wait. Reading both at
 * once matters, since a child blocked on a full pipe would never end. Once m_reaped is set, no
 * signal is sent, as the kernel may give the process id to another program.
 */
#include "SpawnedProgram.h"

#include <cerrno>
#include <csignal>
#include <cstring>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

// Handing this on gives the child the variables as they are at that moment, including those a
// ScopedEnvironment has set.
extern char** environ;

using platform::hid::hidraw::UniqueFd;

namespace {

struct Pipe {
    std::optional<UniqueFd> read;
    std::optional<UniqueFd> write;
};

Pipe MakePipe()
{
    int ends[2] = {-1, -1};
    // O_CLOEXEC keeps these descriptors out of the spawned programs; only the copies made by dup2
    // on 1 and 2, which lack the flag, pass through. A stray copy of a write end would keep the
    // reader from ever seeing the end.
    if (::pipe2(ends, O_CLOEXEC) != 0)
        return {};
    return {UniqueFd(ends[0]), UniqueFd(ends[1])};
}

} // namespace

SpawnedProgram::SpawnedProgram(const std::vector<std::string>& arguments, StandardOutput output)
{
    Pipe out = MakePipe();
    Pipe err = MakePipe();
    if (!out.read || !err.read) {
        m_startFailure = std::string("making pipes: ") + std::strerror(errno);
        return;
    }
    if (output == StandardOutput::Closed)
        out.read.reset();

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, out.write->Get(), STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, err.write->Get(), STDERR_FILENO);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t defaults;
    // An ignored signal stays ignored across exec, so each is set back to its default here.
    sigfillset(&defaults);
    sigset_t noneBlocked;
    sigemptyset(&noneBlocked);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setsigmask(&attributes, &noneBlocked);
    // Without these flags posix_spawn() disregards both sets above.
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);

    std::vector<char*> argv;
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    // Returns the error number instead of setting errno, and leaves the process id unspecified on
    // failure, hence the -1 below.
    const int error = ::posix_spawn(&m_pid, argv[0], &actions, &attributes, argv.data(), environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0) {
        m_pid = -1;
        m_startFailure = "starting " + arguments.front() + ": " + std::strerror(error);
        return;
    }
    // Only the read ends are kept. The write ends go with `out` and `err` when the constructor
    // returns, so that the child's exit can end the stream.
    if (out.read)
        m_out.emplace(out.read->Release());
    m_err.emplace(err.read->Release());
}

SpawnedProgram::~SpawnedProgram()
{
    if (m_pid > 0 && !m_reaped) {
        ::kill(m_pid, SIGKILL);
        ::waitpid(m_pid, nullptr, 0);
    }
}

bool SpawnedProgram::WaitForOutput(std::string_view text, std::chrono::milliseconds patience)
{
    const auto deadline = std::chrono::steady_clock::now() + patience;
    while (!Contains(text)) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0 || !ReadSome(left))
            return Contains(text);
    }
    return true;
}

void SpawnedProgram::Signal(int signal) const
{
    if (m_pid > 0 && !m_reaped)
        ::kill(m_pid, signal);
}

void SpawnedProgram::Kill()
{
    if (m_pid <= 0 || m_reaped)
        return;
    ::kill(m_pid, SIGSTOP);
    int status = 0;
    // WUNTRACED makes waitpid() return for the stop as well, and a stop does not reap the child:
    // Wait still collects its end.
    while (::waitpid(m_pid, &status, WUNTRACED) < 0 && errno == EINTR) {
    }
    ::kill(m_pid, SIGKILL);
}

ProgramEnd SpawnedProgram::Wait(std::chrono::milliseconds patience)
{
    // A program that never started gives an empty end, and a repeated call gives the first one
    // again.
    if (m_pid <= 0 || m_reaped)
        return m_end;
    const auto deadline = std::chrono::steady_clock::now() + patience;
    while (m_out || m_err) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            ::kill(m_pid, SIGKILL);
            // Killed for running out of time, it shows up below as signal SIGKILL with no exit
            // status.
            break;
        }
        ReadSome(left);
    }
    int status = 0;
    while (::waitpid(m_pid, &status, 0) < 0 && errno == EINTR) {
    }
    m_reaped = true;
    if (WIFEXITED(status))
        m_end.exitStatus = WEXITSTATUS(status);
    else if (WIFSIGNALED(status))
        m_end.signal = WTERMSIG(status);
    return m_end;
}

bool SpawnedProgram::ReadSome(std::chrono::milliseconds patience)
{
    std::optional<UniqueFd>* const pipes[] = {&m_out, &m_err};
    std::string* const texts[] = {&m_end.out, &m_end.err};
    if (!m_out && !m_err)
        return false;
    pollfd waited[2];
    for (int i = 0; i < 2; ++i) // poll() passes over a negative descriptor
        waited[i] = {*pipes[i] ? (*pipes[i])->Get() : -1, POLLIN, 0};
    int ready = 0;
    do {
        ready = ::poll(waited, 2, static_cast<int>(patience.count()));
    } while (ready < 0 && errno == EINTR);
    if (ready <= 0)
        return false;
    for (int i = 0; i < 2; ++i) {
        // A closed writer is reported as POLLHUP, though only POLLIN was asked for. Any event
        // therefore leads to a read, which gives 0 at the end and drops the pipe.
        if (waited[i].revents == 0)
            continue;
        char buffer[4096];
        const ssize_t count = ::read(waited[i].fd, buffer, sizeof buffer);
        if (count > 0)
            texts[i]->append(buffer, static_cast<std::size_t>(count));
        else
            pipes[i]->reset();
    }
    return true;
}

bool SpawnedProgram::Contains(std::string_view text) const
{
    // Looks through all the text so far, so a match split over two reads is found.
    return m_end.out.find(text) != std::string::npos || m_end.err.find(text) != std::string::npos;
}
