/*
 * Spawns a program, waits for that one child and gathers its exit status, elapsed time and
 * resource usage into one result. The clock starts before the spawn, so process start-up counts as
 * wall time.
 */
#include "ChildProcess.h"

#include <cerrno>
#include <chrono>

#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

double Milliseconds(const timeval& time)
{
    return static_cast<double>(time.tv_sec) * 1e3 + static_cast<double>(time.tv_usec) / 1e3;
}

} // namespace

std::optional<ChildProcessRun> RunChildProcess(const std::string& program, const std::vector<std::string>& arguments)
{
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    // posix_spawn finds the end of the list by this null pointer.
    argv.push_back(nullptr);

    const auto start = std::chrono::steady_clock::now();
    pid_t child = 0;
    if (::posix_spawn(&child, program.c_str(), nullptr, nullptr, argv.data(), environ) != 0)
        return std::nullopt;
    int status = 0;
    rusage usage{};
    pid_t waited = 0;
    // A signal handled in this process can interrupt the wait; retrying keeps the child from being
    // left unreaped.
    do
        waited = ::wait4(child, &status, 0, &usage);
    while (waited < 0 && errno == EINTR);
    if (waited != child)
        return std::nullopt;

    ChildProcessRun run;
    run.wallMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    run.exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    // wait4 fills `usage` for this child alone, not for earlier children as well.
    run.cpuMs = Milliseconds(usage.ru_utime) + Milliseconds(usage.ru_stime);
    run.peakResidentKiB = usage.ru_maxrss;
    return run;
}
