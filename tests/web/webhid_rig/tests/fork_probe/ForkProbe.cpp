// korvan-fork-probe: forks again and again while another thread keeps
// umockdev's path translation busy, as Chromium does when it starts its
// helpers, and each child opens a file before it ends, as a child does before
// exec(). Exit status 0 once every child has ended; a child that inherited
// umockdev's lock taken would never end.
//   korvan-fork-probe FORKS
// Run it under umockdev-wrapper.

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

int main(int argc, char** argv)
{
    const int forks = argc > 1 ? std::atoi(argv[1]) : 0;
    std::atomic<bool> done{false};
    std::thread busy([&done] {
        while (!done)
            ::access("/sys/class/hidraw", F_OK);
    });
    int failures = 0;
    for (int round = 0; round < forks; ++round) {
        const pid_t child = ::fork();
        if (child == 0) {
            const int fd = ::open("/dev/null", O_RDONLY);
            ::_exit(fd >= 0 ? 0 : 1);
        }
        int status = 0;
        if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
            ++failures;
    }
    done = true;
    busy.join();
    std::printf("%d of %d children failed\n", failures, forks);
    return failures == 0 ? 0 : 1;
}
