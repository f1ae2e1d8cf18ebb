// korvan-update: the updater's dialog.

#include <algorithm>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/CUpdateApp.h"
#include "emulator/ChooseHidBackend.h"
#include "emulator/EmulatorSettings.h"
#include "platform/sys/ParentConsole.h"
#include "platform/sys/SystemLibraries.h"
#include "platform/sys/Terminal.h"
#include "platform/sys/UiLanguage.h"
#include "platform/sys/Utf8Arguments.h"
#include "platform/ui/SystemApplication.h"

namespace {

constexpr std::string_view USAGE = "Usage: korvan-update [--simulate[=SETTINGS]] [--verbose]\n"
                                   "Updates the Korvan gamepad's firmware from a dialog.\n\n"
                                   "  --simulate[=SETTINGS]  use the built-in emulated gamepad instead of USB\n"
                                   "                         (plug-after-ms=N connects it N ms after start,\n"
                                   "                         plug-when=FILE once FILE exists)\n"
                                   "  --verbose              write trace lines to standard error\n"
                                   "  --version              show the version\n\n";

constexpr std::string_view SIMULATE_WITH = "--simulate=";

// Without the option `simulate` has no value; a bare --simulate leaves an empty string in it, so
// the two stay distinct.
struct Arguments {
    std::optional<std::string> simulate;
    bool verbose = false;
};

// The window system's own options have one dash (Qt's -platform NAME and the
// like). Before it has started, such an option and a word after it are left
// to it; once it has taken its own, whatever remains is looked at again.
enum class WindowSystemOptions { LeftToIt, TakenOut };

bool IsOneDashOption(std::string_view argument)
{
    // The size test comes first because it guards argument[1]. "-platform" passes; a lone "-" and
    // "--verbose" do not.
    return argument.size() > 1 && argument[0] == '-' && argument[1] != '-';
}

// Looks through the whole line, so --help is found even beside an unknown option. An empty
// shortOption is skipped, or an empty argument would match it.
bool AsksFor(const std::vector<std::string>& arguments, std::string_view option, std::string_view shortOption = {})
{
    return std::any_of(arguments.begin(), arguments.end(),
                       [&](std::string_view a) { return a == option || (!shortOption.empty() && a == shortOption); });
}

// The first bad argument ends the parse: `error` is filled and no Arguments are returned, not even
// those read so far.
std::optional<Arguments> ParseArguments(const std::vector<std::string>& given, WindowSystemOptions windowSystem,
                                        std::string& error)
{
    Arguments arguments;
    bool afterOneDashOption = false;
    for (const std::string_view argument : given) {
        // With LeftToIt, "-platform NAME" passes: the first word sets afterOneDashOption and the
        // second counts as its value. A third plain word is refused, as the flag covers one
        // argument only. With TakenOut even "-platform" is unknown.
        const bool mayBeTheWindowSystems =
            windowSystem == WindowSystemOptions::LeftToIt &&
            (IsOneDashOption(argument) || (afterOneDashOption && !argument.starts_with('-')));
        // Cleared before the branches, so a long option also ends the pair: in "-platform
        // --verbose NAME" the last word is refused.
        afterOneDashOption = false;
        if (argument == "--verbose") {
            arguments.verbose = true;
        } else if (argument == "--simulate" || argument.starts_with(SIMULATE_WITH)) {
            // Only the prefix is cut off: "--simulate=plug-after-ms=500" leaves
            // "plug-after-ms=500".
            const std::string_view settings =
                argument == "--simulate" ? std::string_view{} : argument.substr(SIMULATE_WITH.size());
            const auto parsed = emulator::ParseEmulatorSettings(settings);
            if (!parsed.settings) {
                error = "--simulate: " + parsed.error;
                return std::nullopt;
            }
            // A copy, because the view points into `given`, which in main's second call is a
            // temporary gone once that statement ends.
            arguments.simulate = std::string(settings);
        } else if (mayBeTheWindowSystems) {
            afterOneDashOption = IsOneDashOption(argument);
        } else {
            error = "unknown argument \"" + std::string(argument) + "\"";
            return std::nullopt;
        }
    }
    return arguments;
}

// The 2 becomes the exit code and sets a mistyped command line apart from the 1 of a missing
// display or backend.
int UsageError(const std::string& error)
{
    platform::sys::WriteToParentConsole();
    const platform::sys::Utf8Console utf8Console;
    // USAGE is a string_view, so its length is passed along, as the int that %.*s requires.
    std::fprintf(stderr, "korvan-update: %s\n%.*s", error.c_str(), static_cast<int>(USAGE.size()), USAGE.data());
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    // Before anything loads a DLL.
    platform::sys::LoadLibrariesFromSystemFolderOnly();
    // Help, mistakes and a missing display are told without a display: all
    // before the window system starts.
    const std::vector<std::string> given = platform::sys::Utf8Arguments(argc, argv);
    // Help and version are answered ahead of ParseArguments, which knows neither: it would refuse
    // the long options and leave -h to the window system.
    if (AsksFor(given, "--help", "-h")) {
        platform::sys::WriteToParentConsole();
        const platform::sys::Utf8Console utf8Console;
        std::fwrite(USAGE.data(), 1, USAGE.size(), stdout);
        std::fputs(emulator::EmulatorSettingsHelp().c_str(), stdout);
        return 0;
    }
    if (AsksFor(given, "--version")) {
        platform::sys::WriteToParentConsole();
        std::fputs("korvan-update " KORVAN_VERSION "\n", stdout);
        return 0;
    }
    std::string error;
    // The parsed values are dropped here; this pass only finds mistakes early. The values used
    // come from the second pass.
    if (!ParseArguments(given, WindowSystemOptions::LeftToIt, error))
        return UsageError(error);
    if (const auto missing = MissingDisplay(argc, argv)) {
        platform::sys::WriteToParentConsole();
        const platform::sys::Utf8Console utf8Console;
        std::fprintf(stderr, "korvan-update: %s\n", missing->c_str());
        return 1;
    }

    // Has to precede the second parse, which reads argc and argv again once the window system has
    // taken its options out. A one-dash word still there is a usage error.
    const auto application = MakeSystemApplication(argc, argv);
    const auto arguments =
        ParseArguments(platform::sys::Utf8Arguments(argc, argv), WindowSystemOptions::TakenOut, error);
    if (!arguments)
        return UsageError(error);
    if (arguments->verbose)
        platform::sys::WriteToParentConsole();
    const platform::sys::Utf8Console utf8Console;

    std::string backendFailure;
    const auto backend = emulator::ChooseHidBackend(arguments->simulate, backendFailure);
    // No backend with a reason is reported in that reason's words; no backend and no reason falls
    // through to the next test.
    if (!backend && !backendFailure.empty()) {
        platform::sys::WriteToParentConsole();
        std::fprintf(stderr, "korvan-update: %s\n", backendFailure.c_str());
        return 1;
    }
    if (!backend) {
        std::fputs("korvan-update: this build has no USB HID support for this system; use --simulate.\n", stderr);
        return 1;
    }
    const auto debugOutput = platform::sys::MakeDebugOutput(arguments->verbose);
    CUpdateApp app;
    // The services hold references to the backend and the debug output, so both must live until
    // InitInstance returns. The language goes in as a function, which the dialog calls for each
    // text it loads.
    return app.InitInstance(*application, {*backend, *debugOutput, platform::sys::GetUserDefaultUILanguage});
}
