// The updater's page: the dialog in the browser, run on the program's own
// thread. The page's address gives the arguments: ?simulate[=SETTINGS] is
// --simulate[=SETTINGS].

#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

#include "app/CUpdateApp.h"
#include "emulator/ChooseHidBackend.h"
#include "emulator/EmulatorSettings.h"
#include "platform/sys/DebugOutput.h"
#include "platform/sys/UiLanguage.h"
#include "platform/ui/web/WebApplication.h"
#include "web/PageUpdateWatcher.h"

namespace {

constexpr std::string_view SIMULATE = "--simulate";
// The trailing equals sign keeps an argument such as --simulated from matching; it is skipped like
// any other unknown one.
constexpr std::string_view SIMULATE_WITH = "--simulate=";

} // namespace

// Returns 2 when the settings don't parse, 1 when there is no backend, and otherwise what
// InitInstance returns.
int main(int argc, char** argv)
{
    std::optional<std::string> simulate;
    for (int index = 1; index < argc; ++index) {
        const std::string_view argument = argv[index];
        if (argument != SIMULATE && !argument.starts_with(SIMULATE_WITH))
            continue; // the page passes nothing else
        // --simulate=a=b yields a=b, while --simulate and --simulate= both yield empty settings.
        const std::string_view settings =
            argument == SIMULATE ? std::string_view{} : argument.substr(SIMULATE_WITH.size());
        // Parsed here only to reject bad settings before anything is built; the backend choice
        // below gets the text, not this result.
        const auto parsed = emulator::ParseEmulatorSettings(settings);
        if (!parsed.settings) {
            std::fprintf(stderr, "?simulate: %s\n", parsed.error.c_str());
            return 2;
        }
        // Set even when the text is empty, so a bare --simulate still differs from no argument. If
        // the argument is repeated, the last one wins.
        simulate = std::string(settings);
    }
    std::string backendFailure; // the page's backend is never refused
    const auto backend = emulator::ChooseHidBackend(simulate, backendFailure);
    if (!backend) {
        std::fputs("korvan-update: this build has no USB HID support.\n", stderr);
        return 1;
    }
    const auto debugOutput = platform::sys::MakeDebugOutput(false);
    platform::ui::web::WebApplication application;
    // Declared before app because services keeps its address: locals are destroyed in reverse
    // order, so the watcher outlives both.
    PageUpdateWatcher watcher;
    UpdateDialogServices services{*backend, *debugOutput, platform::sys::GetUserDefaultUILanguage};
    services.updateWatcher = &watcher;
    CUpdateApp app;
    return app.InitInstance(application, services);
}
