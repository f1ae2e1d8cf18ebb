// korvan-update: the updater's dialog.

#include <algorithm>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/CUpdateApp.h"
#include "emulator/EmulatorSettings.h"
#include "emulator/PlugGamepad.h"
#include "platform/hid/SystemHidBackend.h"
#include "platform/sys/ParentConsole.h"
#include "platform/sys/Terminal.h"
#include "platform/sys/UiLanguage.h"
#include "platform/sys/Utf8Arguments.h"
#include "platform/ui/SystemApplication.h"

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

bool AsksForHelp(const std::vector<std::string>& arguments)
{
    return std::any_of(arguments.begin(), arguments.end(),
                       [](std::string_view a) { return a == "--help" || a == "-h"; });
}

std::optional<Arguments> ParseArguments(const std::vector<std::string>& given, std::string& error)
{
    Arguments arguments;
    for (const std::string_view argument : given) {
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
    if (AsksForHelp(platform::sys::Utf8Arguments(argc, argv))) {
        platform::sys::WriteToParentConsole();
        const platform::sys::Utf8Console utf8Console;
        std::fwrite(USAGE.data(), 1, USAGE.size(), stdout);
        std::fputs(emulator::EmulatorSettingsHelp().c_str(), stdout);
        return 0;
    }
    // The window system takes its own arguments (Qt's -platform and the like)
    // out first.
    const auto application = MakeSystemApplication(argc, argv);
    std::string error;
    const auto arguments = ParseArguments(platform::sys::Utf8Arguments(argc, argv), error);
    if (!arguments || arguments->verbose)
        platform::sys::WriteToParentConsole();
    const platform::sys::Utf8Console utf8Console;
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
