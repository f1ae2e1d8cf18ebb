#pragma once
// Paths of one command line that name the same file or device under other
// names (a symlink, "..", another spelling): a transcript written over the
// image it updates from, one gamepad updated twice at once. Usage errors,
// found before anything is opened.

#include <string>

#include "cli/CommandLine.h"

namespace cli {

// One line saying which paths clash; empty when none do.
std::string PathClash(const Options& options);

} // namespace cli
