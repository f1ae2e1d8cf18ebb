#pragma once
// What the user asked of korvan-flash.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "update/FirmwareHeader.h"

namespace cli {

enum class Command { Help, Version, List, Info, Update, Sample };

enum class OutputStyle { Human, Json, Quiet };

struct Options {
    Command command = Command::Help;
    std::optional<Command> helpFor; // "help CMD" or "CMD --help"
    bool helpSimulate = false;      // "help simulate"
    std::string file;
    std::optional<std::string> simulate; // emulated gamepad settings; "" for the defaults
    std::vector<std::string> devices;    // --device, as often as given
    bool all = false;                    // --all: every gamepad in update mode
    std::optional<std::uint32_t> count;  // --count: how many --all expects
    std::optional<double> waitSeconds;
    OutputStyle output = OutputStyle::Human;
    int verbosity = 0; // -v: the search's trace line; -vv: each exchange too
    std::optional<std::string> traceFile;
    std::uint32_t sampleBytes = 256 * 1024;
    std::uint32_t sampleModel = update::TARGET_GAMEPAD_TYPE;
    bool force = false;  // sample: overwrite an existing FILE; update: an existing --trace FILE
    bool dryRun = false; // update: stop before anything is erased

    // Several gamepads are updated at once, each on its own thread.
    bool SeveralGamepads() const { return all || devices.size() > 1; }
};

inline constexpr double DEFAULT_WAIT_SECONDS = 60;

struct CommandLineResult {
    std::optional<Options> options;
    std::string error;              // one line when the command line is not usable
    std::optional<Command> errorIn; // the command whose help the error points to
};

CommandLineResult ParseCommandLine(const std::vector<std::string>& arguments);

// The help text of one command, or of the program when none is given.
std::string HelpText(std::optional<Command> command);
// What --simulate's SETTINGS may say: 'korvan-flash help simulate'.
std::string SimulateHelpText();

// The help topic beside the commands that 'help' takes.
inline constexpr std::string_view SIMULATE_HELP_TOPIC = "simulate";

// "korvan-flash 2.16".
std::string VersionText();

} // namespace cli
