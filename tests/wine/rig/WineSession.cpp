#include "WineSession.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>

#include <fcntl.h>
#include <sys/file.h>

namespace {

// The variables that put a program into the umockdev test bed.
const std::vector<std::string> TEST_BED_VARIABLES{"LD_PRELOAD", "UMOCKDEV_DIR"};
// Written once the prefix is complete: a prefix without it is made again.
constexpr char PREFIX_MADE[] = "prefix-made";
constexpr char LOCK_FILE[] = "lock";
constexpr std::chrono::seconds PREFIX_PATIENCE{300};
// The server and Wine's services, started together.
constexpr std::chrono::seconds SERVER_PATIENCE{120};

Environment WineVariables(const std::string& root)
{
    return {
        "WINEPREFIX=" + root + "/prefix",
        "HOME=" + root + "/home",
        "WINEDEBUG=-all",
        // No .NET or HTML engine installers, no desktop menu entries.
        "WINEDLLOVERRIDES=mscoree,mshtml=;winemenubuilder.exe=d",
    };
}

std::string Describe(const std::vector<std::string>& command, const ProgramRun& run)
{
    std::string text;
    for (const std::string& part : command)
        text += (text.empty() ? "" : " ") + part;
    text += run.failure.empty() ? " ended with status " + (run.status ? std::to_string(*run.status) : "none")
                                : ": " + run.failure;
    return text + "\n" + run.out + run.err;
}

// Runs a command to its end; empty when it ended with status 0, else why not.
std::string RunToSuccess(const std::vector<std::string>& command, const Environment& environment,
                         std::chrono::milliseconds patience)
{
    ChildProcess child(command, environment);
    const ProgramRun run = child.Wait(patience);
    return run.status == 0 ? std::string() : Describe(command, run);
}

// The prefix's life cycle, as for the Windows build's tests: made and served
// each with one persistent wineserver, never one that Wine starts by itself.
std::vector<std::string> PrefixCommand(const std::vector<std::string>& arguments)
{
    std::vector<std::string> command{KORVAN_WINE_PREFIX_SCRIPT};
    command.insert(command.end(), arguments.begin(), arguments.end());
    return command;
}

} // namespace

WineSessionStart WineSession::Start(const std::string& root)
{
    std::error_code error;
    std::filesystem::create_directories(root + "/home", error);
    if (error)
        return {nullptr, "making " + root + "/home: " + error.message()};
    // Another session's server would be stopped by this one.
    platform::hid::hidraw::UniqueFd lock(::open((root + "/" + LOCK_FILE).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600));
    if (!lock.IsValid() || ::flock(lock.Get(), LOCK_EX) != 0)
        return {nullptr, "locking " + root + ": " + std::strerror(errno)};

    const Environment variables = WineVariables(root);
    const Environment outside = ChangedEnvironment(variables, TEST_BED_VARIABLES);
    Environment inside = ChangedEnvironment(variables);
    const std::string made = root + "/" + PREFIX_MADE;
    if (!std::filesystem::exists(made)) {
        if (std::string failure = RunToSuccess(PrefixCommand({"make"}), outside, PREFIX_PATIENCE); !failure.empty())
            return {nullptr, "making the Wine prefix: " + failure};
        std::ofstream(made).put('\n');
    }
    // Wine's services start with the server, inside the test bed, and stay
    // up between the programs. A server that runs already is not this
    // session's to stop.
    if (std::string failure = RunToSuccess(PrefixCommand({"serve"}), inside, SERVER_PATIENCE); !failure.empty())
        return {nullptr, "starting the wineserver: " + failure};
    return {std::unique_ptr<WineSession>(new WineSession(std::move(lock), std::move(inside))), {}};
}

WineSession::~WineSession()
{
    RunToSuccess(PrefixCommand({"stop"}), m_inside, SERVER_PATIENCE);
}

std::unique_ptr<ChildProcess> WineSession::Launch(const std::string& program,
                                                  const std::vector<std::string>& arguments) const
{
    std::vector<std::string> command{"run", "wine", program};
    command.insert(command.end(), arguments.begin(), arguments.end());
    return std::make_unique<ChildProcess>(PrefixCommand(command), m_inside);
}

ProgramRun WineSession::Run(const std::string& program, const std::vector<std::string>& arguments) const
{
    return Launch(program, arguments)->Wait(PROGRAM_PATIENCE);
}

std::string WineSession::WindowsPath(const std::string& linuxPath)
{
    std::string path = "Z:" + linuxPath;
    std::replace(path.begin(), path.end(), '/', '\\');
    return path;
}
