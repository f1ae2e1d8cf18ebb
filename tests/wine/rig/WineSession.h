#pragma once
// A Wine prefix of the rig's own and the one wineserver that every Windows
// program of the rig runs under, from start to end of the session.
//
// Wine's device manager (winedevice.exe with winebus.sys) starts with the
// server and lives as long as it does; it must see the umockdev test bed, so
// the server starts inside it: the umockdev preload library and the test
// bed's folder (LD_PRELOAD, UMOCKDEV_DIR) are inherited from this process,
// which must have made its test bed already. No process of the prefix may run
// outside it: the prefix is made with both variables taken out of the
// environment and its server stopped, and a prefix whose server still runs
// (left by a session that was killed) is refused. The Windows build's tests
// use the same steps (tests/windows/wine-prefix.sh).

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "ChildProcess.h"
#include "platform/hid/linux/UniqueFd.h"

class WineSession;

struct WineSessionStart {
    std::unique_ptr<WineSession> session; // null when it could not start
    std::string error;                    // why not
};

class WineSession {
public:
    // Long enough for a program on a loaded machine.
    static constexpr std::chrono::seconds PROGRAM_PATIENCE{120};

    // `root` holds the prefix and the home folder; the prefix is made there
    // on the first start (tens of seconds) and kept for later sessions. One
    // session at a time uses a root: a second one waits for the first to end.
    static WineSessionStart Start(const std::string& root);
    // Stops the server and every Wine process of the prefix.
    ~WineSession();
    WineSession(const WineSession&) = delete;
    WineSession& operator=(const WineSession&) = delete;

    // Starts a Windows program (a Linux path to the .exe) with its arguments.
    std::unique_ptr<ChildProcess> Launch(const std::string& program, const std::vector<std::string>& arguments) const;
    // Runs one to its end.
    ProgramRun Run(const std::string& program, const std::vector<std::string>& arguments) const;

    // The path a Windows program knows a Linux file by (Wine's drive Z: is
    // /), with backslashes, as Windows writes it.
    static std::string WindowsPath(const std::string& linuxPath);

private:
    WineSession(platform::hid::hidraw::UniqueFd lock, Environment inside)
        : m_lock(std::move(lock)), m_inside(std::move(inside))
    {
    }

    const platform::hid::hidraw::UniqueFd m_lock; // held on the root's lock file
    const Environment m_inside;                   // Wine's variables on top of this process's environment
};
