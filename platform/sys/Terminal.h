#pragma once

#include <cstdio>

namespace platform::sys {

// True when the stream writes to a terminal, where output may be redrawn.
bool IsTerminal(std::FILE* stream);

} // namespace platform::sys
