#pragma once
// The program's arguments as UTF-8, whatever the system's own encoding of
// them. On Windows argv is in the ANSI code page, which loses every character
// outside it: the UTF-16 command line is read instead.

#include <string>
#include <vector>

namespace platform::sys {

// The arguments after the program's name.
std::vector<std::string> Utf8Arguments(int argc, char** argv);

} // namespace platform::sys
