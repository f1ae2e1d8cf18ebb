#include "platform/sys/DebugOutput.h"

#include <cstdio>

namespace platform::sys {

void StderrDebugOutput::Write(std::string_view text)
{
    std::fwrite(text.data(), 1, text.size(), stderr);
    std::fflush(stderr);
}

} // namespace platform::sys
