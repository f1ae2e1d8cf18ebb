#pragma once
// korvan-flash's completion scripts for bash, zsh and fish, written from the
// command declarations: commands, each command's options, and what their
// values and FILE are.

#include <string>

namespace cli::completion {

std::string BashCompletionScript();
std::string ZshCompletionScript();
std::string FishCompletionScript();

} // namespace cli::completion
