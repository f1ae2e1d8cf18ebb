#pragma once
// What korvan-flash's shell completions offer, taken from the command
// declarations: the same words in each shell's script.

#include <string>
#include <string_view>
#include <vector>

#include "cli/CommandDeclarations.h"

namespace cli::completion {

// The program's options before a command: --help and --version.
std::vector<OptionDeclaration> ProgramOptions();

// A command's options as its help lists them: its declared ones, then
// -h, --help (but for help).
std::vector<OptionDeclaration> CompletedOptions(const CommandDeclaration& command);

// What 'help' takes: the commands' names and 'simulate'.
std::vector<std::string> HelpTopics();

// The emulated gamepad's settings as an item of them begins: "count=" ...
std::vector<std::string> SettingBeginnings();

// What a shell's script says for each kind of value.
struct KindTexts {
    std::string typed;
    std::string file;
    std::string image;
    std::string gamepadPath;
    std::string helpTopic;
    std::string emulatorSettings;
};
std::string ForKind(const KindTexts& texts, ValueKind kind);

// The text in POSIX shell single quotes.
std::string ShellQuoted(std::string_view text);

// The words joined by one space.
std::string Joined(const std::vector<std::string>& words);

// A regular expression (POSIX extended, and PCRE) whose first group is the
// path in a line of 'korvan-flash list --json'. The scripts run the program
// typed on the command line to list the gamepads: the one whose options they
// complete.
inline constexpr std::string_view LISTED_PATH_PATTERN = R"re(.*"path":"([^"\\]*)".*)re";

// The `sed -nE` script, shell-quoted, that prints the listed paths one a line.
std::string ListedPathsSedScript();

} // namespace cli::completion
