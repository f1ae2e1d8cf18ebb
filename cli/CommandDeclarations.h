#pragma once
// korvan-flash's commands and options, each declared once: the parser, the
// help and the manual page are all made from these.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/CommandLine.h"

namespace cli {

// What an option's value or a command's argument is, for the shell
// completion to offer the right words.
enum class ValueKind {
    Typed,            // typed by the user (a number, a code): nothing to offer
    File,             // any file
    Image,            // a firmware image: *.dat files
    GamepadPath,      // a path that 'korvan-flash list' prints
    HelpTopic,        // a command's name, or 'simulate'
    EmulatorSettings, // the emulated gamepad's settings
};

struct OptionDeclaration {
    std::string name;      // "--wait"
    std::string shortName; // "-q", or ""
    std::string value;     // "SECONDS", or "" for an option that takes none
    // Whether the value may be left out; then `defaultValue` is applied.
    bool valueOptional = false;
    ValueKind valueKind = ValueKind::Typed;
    std::string defaultValue;
    std::string help; // one line, with the range of the values taken
    // Stores the value (or "" for an option without one) in the options:
    // an error, after "NAME: ", when the value is not taken.
    std::function<std::string(Options&, const std::string&)> apply;
    std::vector<std::string> excludes; // options that may not be given with this one
    std::vector<std::string> needs;    // options without which this one means nothing
    bool repeatable = false;           // each use adds a value; otherwise the last one counts
};

struct CommandDeclaration {
    Command command;
    std::string name;
    std::string argument; // "FILE", "[COMMAND]" or ""
    std::string summary;  // the line in the program's command list
    std::string description;
    std::vector<OptionDeclaration> options;
    std::string notes; // after the options
    ValueKind argumentKind = ValueKind::Typed;
};

const std::vector<CommandDeclaration>& CommandDeclarations();

// The declaration of a command; for Version, which is no command of its own
// but an option of the program, help's.
const CommandDeclaration& DeclarationOf(Command command);

// The option the command takes by that name (long or short).
const OptionDeclaration* FindOption(const CommandDeclaration& command, const std::string& name);

// "--wait[=SECONDS]", "-q, --quiet", "--device PATH".
std::string OptionSynopsis(const OptionDeclaration& option);

inline constexpr std::string_view UPDATE_MODE_HELP =
    "Update mode: switch the gamepad off, hold LB + RB and connect it by USB.\n";

inline constexpr std::string_view EXIT_STATUS_HELP = R"(Exit status:
  0  updated (or, for other commands, done)
  1  the update failed on the gamepad
  2  usage error
  3  the image file is missing, unreadable or malformed
  4  the image file is refused: another model, no firmware in it, more than
     16 MiB of it, or it does not fit the gamepad's flash layout
  5  no gamepad in update mode found
  6  a gamepad was found but there is no permission to open it
  7  a file the command writes (sample, --trace) cannot be written
  8  another program is updating the gamepad
  130  interrupted by Ctrl-C or a termination request
With several gamepads, the status is 0 only when every one was updated;
otherwise it is the worst of their outcomes, in the order 130, 1, 4, 8, 6, 5.
)";

} // namespace cli
