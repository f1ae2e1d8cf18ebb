// korvan-kernel-gamepad: emulated gamepads as USB devices on the virtual bus
// of the kernel tests' machine (dummy_hcd), which the kernel's own usbhid and
// hidraw take up. Runs as root inside the machine; driven through a FIFO.
//   korvan-kernel-gamepad [--unplugged] [--simulate=SETTINGS] CONTROL
// SETTINGS are the emulated gamepads' (count=N gamepads, one per controller
// dummy_udc.0 ...); they are plugged in at start unless --unplugged. CONTROL,
// a FIFO it makes, takes one command a line:
//   plug G [SETTINGS]  plug gamepad G in (from 0): a fresh one on SETTINGS
//                      when given, else as it was
//   unplug G           pull it out
//   flash G FILE       write its whole flash to FILE (renamed into place)
//   quit               unplug every gamepad and end (so do SIGTERM, SIGINT)
// It writes "ready" to standard output once the start's gamepads are bound,
// and each refused command to standard error.

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <iostream>
#include <memory>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <sys/signalfd.h>
#include <sys/stat.h>

#include "GadgetGamepad.h"
#include "emulator/EmulatorSettings.h"

namespace {

using platform::hid::hidraw::UniqueFd;

struct Arguments {
    bool unplugged = false;
    std::string settings;
    std::string control;
};

std::optional<Arguments> Parse(int argc, char** argv)
{
    Arguments arguments;
    constexpr std::string_view SIMULATE = "--simulate=";
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (argument == "--unplugged")
            arguments.unplugged = true;
        else if (argument.starts_with(SIMULATE))
            arguments.settings = argument.substr(SIMULATE.size());
        else if (arguments.control.empty() && !argument.starts_with("-"))
            arguments.control = argument;
        else
            return std::nullopt;
    }
    if (arguments.control.empty())
        return std::nullopt;
    return arguments;
}

class Rig {
public:
    explicit Rig(const std::vector<emulator::EmulatorSettings>& settings)
    {
        for (std::size_t i = 0; i < settings.size(); ++i)
            m_gamepads.push_back(std::make_unique<GadgetGamepad>(static_cast<int>(i), settings[i]));
    }

    void PlugAll()
    {
        for (auto& gamepad : m_gamepads)
            gamepad->Plug(std::nullopt);
    }

    // false once told to quit.
    bool Carry(const std::string& line)
    {
        std::istringstream words(line);
        std::string command;
        words >> command;
        if (command.empty())
            return true;
        if (command == "quit")
            return false;
        std::size_t index = 0;
        if (!(words >> index) || index >= m_gamepads.size())
            throw std::runtime_error("no such gamepad in \"" + line + "\"");
        GadgetGamepad& gamepad = *m_gamepads[index];
        std::string rest;
        words >> rest;
        if (command == "plug") {
            std::optional<emulator::EmulatorSettings> settings;
            if (!rest.empty()) {
                auto parsed = emulator::ParseEmulatorSettings(rest);
                if (!parsed.settings)
                    throw std::runtime_error(parsed.error);
                settings = std::move(parsed.settings);
            }
            gamepad.Plug(settings);
        } else if (command == "unplug") {
            gamepad.Unplug();
        } else if (command == "flash" && !rest.empty()) {
            gamepad.SaveFlash(rest);
        } else {
            throw std::runtime_error("unknown command \"" + line + "\"");
        }
        return true;
    }

private:
    std::vector<std::unique_ptr<GadgetGamepad>> m_gamepads;
};

// Carries the commands until quit or a termination signal.
void Serve(Rig& rig, int control, int signals)
{
    std::string pending;
    for (;;) {
        pollfd fds[2] = {{control, POLLIN, 0}, {signals, POLLIN, 0}};
        if (::poll(fds, 2, -1) < 0) {
            if (errno == EINTR)
                continue;
            return;
        }
        if ((fds[1].revents & POLLIN) != 0)
            return;
        char bytes[256];
        const ssize_t got = ::read(control, bytes, sizeof bytes);
        if (got <= 0)
            continue;
        pending.append(bytes, static_cast<std::size_t>(got));
        for (std::size_t end; (end = pending.find('\n')) != std::string::npos;) {
            const std::string line = pending.substr(0, end);
            pending.erase(0, end + 1);
            try {
                if (!rig.Carry(line))
                    return;
            } catch (const std::exception& error) {
                std::cerr << "korvan-kernel-gamepad: " << error.what() << std::endl;
            }
        }
    }
}

} // namespace

int main(int argc, char** argv)
{
    const auto arguments = Parse(argc, argv);
    if (!arguments) {
        std::cerr << "usage: korvan-kernel-gamepad [--unplugged] [--simulate=SETTINGS] CONTROL\n";
        return 2;
    }
    const auto gamepads = emulator::ParseEmulatedGamepads(arguments->settings);
    if (gamepads.gamepads.empty()) {
        std::cerr << "korvan-kernel-gamepad: --simulate: " << gamepads.error << '\n';
        return 2;
    }
    sigset_t termination;
    sigemptyset(&termination);
    sigaddset(&termination, SIGTERM);
    sigaddset(&termination, SIGINT);
    ::sigprocmask(SIG_BLOCK, &termination, nullptr);
    const UniqueFd signals(::signalfd(-1, &termination, SFD_CLOEXEC));
    if (::mkfifo(arguments->control.c_str(), 0600) != 0 && errno != EEXIST) {
        std::perror(arguments->control.c_str());
        return 1;
    }
    // Read and write: the FIFO never reads as ended between writers.
    const UniqueFd control(::open(arguments->control.c_str(), O_RDWR | O_CLOEXEC));
    if (!control.IsValid() || !signals.IsValid()) {
        std::perror(arguments->control.c_str());
        return 1;
    }
    try {
        Rig rig(gamepads.gamepads);
        if (!arguments->unplugged)
            rig.PlugAll();
        std::cout << "ready" << std::endl;
        Serve(rig, control.Get(), signals.Get());
    } catch (const std::exception& error) {
        std::cerr << "korvan-kernel-gamepad: " << error.what() << '\n';
        return 1;
    }
    return 0;
}
