#include "WineSession.h"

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
constexpr std::chrono::seconds SERVER_PATIENCE{60};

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

// Makes the prefix, with winebus reading the host's hidraw devices through
// udev: its SDL bus, tried first, would otherwise keep the udev bus off
// (and SDL is not installed).
std::string MakePrefix(const Environment& outside)
{
    for (const std::vector<std::string>& command : {
             std::vector<std::string>{"wineboot", "-i"},
             std::vector<std::string>{"wine", "reg", "add", R"(HKLM\System\CurrentControlSet\Services\winebus)", "/v",
                                      "Enable SDL", "/t", "REG_DWORD", "/d", "0", "/f"},
             // The registry reaches the disk when the server ends.
             std::vector<std::string>{"wineserver", "-w"},
         }) {
        if (std::string error = RunToSuccess(command, outside, PREFIX_PATIENCE); !error.empty())
            return error;
    }
    return {};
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
    std::unique_ptr<WineSession> session(new WineSession(std::move(lock), ChangedEnvironment(variables)));
    // A server of an earlier session that did not end (killed, crashed).
    RunToSuccess({"wineserver", "-k"}, outside, SERVER_PATIENCE);
    const std::string made = root + "/" + PREFIX_MADE;
    if (!std::filesystem::exists(made)) {
        std::filesystem::remove_all(root + "/prefix", error);
        if (std::string failure = MakePrefix(outside); !failure.empty())
            return {nullptr, "making the Wine prefix: " + failure};
        std::ofstream(made).put('\n');
    }
    // Persistent: Wine's services stay up between the programs.
    if (std::string failure = RunToSuccess({"wineserver", "-p"}, session->m_inside, SERVER_PATIENCE); !failure.empty())
        return {nullptr, "starting the wineserver: " + failure};
    return {std::move(session), {}};
}

WineSession::~WineSession()
{
    RunToSuccess({"wineserver", "-k"}, m_inside, SERVER_PATIENCE);
}

std::unique_ptr<ChildProcess> WineSession::Launch(const std::string& program,
                                                  const std::vector<std::string>& arguments) const
{
    std::vector<std::string> command{"wine", program};
    command.insert(command.end(), arguments.begin(), arguments.end());
    return std::make_unique<ChildProcess>(command, m_inside);
}

ProgramRun WineSession::Run(const std::string& program, const std::vector<std::string>& arguments) const
{
    return Launch(program, arguments)->Wait(PROGRAM_PATIENCE);
}

std::string WineSession::WindowsPath(const std::string& linuxPath)
{
    return "Z:" + linuxPath;
}
