// korvan-flash's bar drawn to a terminal against no bar at all: the same
// `korvan-flash update IMAGE --simulate=frame-ms=1` run with standard output
// on a pseudo-terminal (so the program believes it draws to a terminal) and
// with --quiet. The bar is drawn off the gamepad's thread, so the ratio
// should stay near 1 even when the terminal reads slowly, as a Windows
// console does (goal: at most 1.05). Takes about a minute.

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include "RunFigures.h"
#include "SimulatedUpdateRun.h"

namespace {

constexpr std::uint32_t IMAGE_BYTES = 64u << 10;
constexpr int RUNS = 3;
constexpr double RATIO_GOAL = 1.05;

enum class Drawing { Quiet, Bar, BarOnSlowTerminal };

const char* NameOf(Drawing drawing)
{
    switch (drawing) {
    case Drawing::Quiet:
        return "--quiet";
    case Drawing::Bar:
        return "bar";
    case Drawing::BarOnSlowTerminal:
        return "bar, slow terminal";
    }
    return "";
}

struct Run {
    double wallMs = 0;
    std::size_t bytesShown = 0;
};

// The terminal's side: reads until the program closes it. A slow terminal
// takes 256 bytes each 20 ms, so that a program drawing on its exchange path
// would wait for it.
std::size_t ReadTerminal(int terminal, bool slow)
{
    std::size_t total = 0;
    char buffer[4096];
    for (;;) {
        const ssize_t count = ::read(terminal, buffer, slow ? 256 : sizeof buffer);
        if (count <= 0)
            return total; // EIO once the child's side is closed
        total += static_cast<std::size_t>(count);
        if (slow)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

// Nothing when korvan-flash did not start or did not exit with 0.
std::optional<Run> RunOnTerminal(const std::string& korvanFlash, const std::string& image, Drawing drawing)
{
    std::vector<std::string> arguments = {korvanFlash, "update", image, "--simulate=frame-ms=1"};
    if (drawing == Drawing::Quiet)
        arguments.push_back("--quiet");
    std::vector<char*> argv;
    for (std::string& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);

    winsize size{};
    size.ws_col = 100;
    size.ws_row = 30;
    const auto start = std::chrono::steady_clock::now();
    int terminal = -1;
    const pid_t child = ::forkpty(&terminal, nullptr, nullptr, &size);
    if (child < 0)
        return std::nullopt;
    if (child == 0) {
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    Run run;
    run.bytesShown = ReadTerminal(terminal, drawing == Drawing::BarOnSlowTerminal);
    int status = 0;
    ::waitpid(child, &status, 0);
    run.wallMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    ::close(terminal);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "korvan-flash (%s) ended with status %d\n", NameOf(drawing), status);
        return std::nullopt;
    }
    return run;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s PATH-TO-korvan-flash\n", argv[0]);
        return 2;
    }
    const SampleImageFile sample(IMAGE_BYTES);
    constexpr Drawing KINDS[] = {Drawing::Quiet, Drawing::Bar, Drawing::BarOnSlowTerminal};
    std::vector<double> walls[3];
    std::size_t shown[3] = {};
    // Alternating, so that a change in the machine's load falls on every kind of run.
    for (int round = 0; round < RUNS; ++round)
        for (int kind = 0; kind < 3; ++kind) {
            const auto run = RunOnTerminal(argv[1], sample.Path().string(), KINDS[kind]);
            if (!run)
                return 1;
            walls[kind].push_back(run->wallMs);
            shown[kind] = run->bytesShown;
        }

    std::printf("%u KiB image, --simulate=frame-ms=1, a 100-column pseudo-terminal, %d runs of each\n",
                IMAGE_BYTES >> 10, RUNS);
    std::printf("%-20s %12s %15s %14s\n", "output", "min wall ms", "median wall ms", "bytes shown");
    const RunFigures quiet = FiguresOf(walls[0]);
    for (int kind = 0; kind < 3; ++kind) {
        const RunFigures figures = FiguresOf(walls[kind]);
        std::printf("%-20s %12.1f %15.1f %14zu\n", NameOf(KINDS[kind]), figures.min, figures.median, shown[kind]);
    }
    for (int kind = 1; kind < 3; ++kind) {
        const RunFigures figures = FiguresOf(walls[kind]);
        std::printf("%s against --quiet: min %.3f, median %.3f (goal <= %.2f)\n", NameOf(KINDS[kind]),
                    figures.min / quiet.min, figures.median / quiet.median, RATIO_GOAL);
    }
    return 0;
}
