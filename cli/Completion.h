#pragma once
// What the shells' completion of korvan-flash offers, answered by the program
// from its command declarations: the scripts in cli/completion/ ask
// `korvan-flash __complete WORD...`, a command no help lists.

#include <string>
#include <string_view>
#include <vector>

namespace cli {

inline constexpr std::string_view COMPLETE_COMMAND = "__complete";

// The answer for the words typed after the program's name, the last one the
// word being completed (possibly empty). Its first line is the part of that
// word that stays as typed ("--trace=", "--simulate=count=2,", or ""); the
// lines after it are what may follow that part, or one line that leaves the
// choice to the shell:
//   ":files PATTERN"  folders, and the files that match PATTERN
//   ":gamepads"       the paths that 'korvan-flash list --json' prints
// A word that ends in '=' takes its value right after it, without a space.
std::vector<std::string> CompletionAnswer(const std::vector<std::string>& words);

} // namespace cli
