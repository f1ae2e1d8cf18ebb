// korvan-update: the updater's dialog.

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

#include "app/CUpdateApp.h"
#include "emulator/EmulatorSettings.h"
#include "emulator/PlugGamepad.h"
#include "platform/hid/SystemHidBackend.h"
#include "platform/sys/UiLanguage.h"
#include "platform/ui/qt/QtApplication.h"

namespace {

constexpr std::string_view USAGE =
    "Usage: korvan-update [--simulate[=SETTINGS]] [--verbose]\n"
    "Updates the Korvan gamepad's firmware from a dialog.\n\n"
    "  --simulate[=SETTINGS]  use the built-in emulated gamepad instead of USB\n"
    "                         (plug-after-ms=N connects it N ms after start)\n"
    "  --verbose              write trace lines to standard error\n\n";

constexpr std::string_view SIMULATE_WITH = "--simulate=";

struct Arguments {
    std::optional<std::string> simulate;
    bool verbose = false;
};

std::optional<Arguments> ParseArguments(int argc, char** argv, std::string& error)
{
    Arguments arguments;
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (argument == "--verbose") {
            arguments.verbose = true;
        } else if (argument == "--simulate" || argument.starts_with(SIMULATE_WITH)) {
            const std::string_view settings =
                argument == "--simulate" ? std::string_view{} : argument.substr(SIMULATE_WITH.size());
            const auto parsed = emulator::ParseEmulatorSettings(settings);
            if (!parsed.settings) {
                error = "--simulate: " + parsed.error;
                return std::nullopt;
            }
            arguments.simulate = std::string(settings);
        } else {
            error = "unknown argument \"" + std::string(argument) + "\"";
            return std::nullopt;
        }
    }
    return arguments;
}

} // namespace

int main(int argc, char** argv)
{
    // Help needs no display: answer it before the window system starts.
    if (std::any_of(argv + 1, argv + argc, [](std::string_view a) { return a == "--help" || a == "-h"; })) {
        std::fwrite(USAGE.data(), 1, USAGE.size(), stdout);
        std::fputs(emulator::EmulatorSettingsHelp().c_str(), stdout);
        return 0;
    }
    // Qt takes its own arguments (-platform and the like) out first.
    const auto application = platform::ui::qt::MakeQtApplication(argc, argv);
    std::string error;
    const auto arguments = ParseArguments(argc, argv, error);
    if (!arguments) {
        std::fprintf(stderr, "korvan-update: %s\n%.*s", error.c_str(), static_cast<int>(USAGE.size()), USAGE.data());
        return 2;
    }

    std::unique_ptr<platform::hid::emulated::EmulatedHidBackend> emulated;
    std::unique_ptr<platform::hid::HidBackend> system;
    platform::hid::HidBackend* backend = nullptr;
    if (arguments->simulate) {
        emulated = std::make_unique<platform::hid::emulated::EmulatedHidBackend>();
        emulator::PlugGamepad(*emulated, emulator::ParseEmulatorSettings(*arguments->simulate).settings.value());
        backend = emulated.get();
    } else {
        system = MakeSystemHidBackend();
        if (!system) {
            std::fputs("korvan-update: this build has no USB HID support for this system; use --simulate.\n", stderr);
            return 1;
        }
        backend = system.get();
    }
    const auto debugOutput = platform::sys::MakeDebugOutput(arguments->verbose);
    CUpdateApp app;
    return app.InitInstance(*application, {*backend, *debugOutput, platform::sys::GetUserDefaultUILanguage});
}
