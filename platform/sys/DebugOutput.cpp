#include "platform/sys/DebugOutput.h"

#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace platform::sys {

void StderrDebugOutput::Write(std::string_view text)
{
    std::fwrite(text.data(), 1, text.size(), stderr);
    std::fflush(stderr);
}

std::unique_ptr<DebugOutput> MakeDebugOutput(bool requested)
{
    const char* variable = std::getenv("KORVAN_DEBUG");
    const bool fromEnvironment = variable != nullptr && *variable != '\0' && std::string_view(variable) != "0";
    if (requested || fromEnvironment)
        return std::make_unique<StderrDebugOutput>();
    return std::make_unique<SilentDebugOutput>();
}

} // namespace platform::sys
