/*
 * Chooses where debug text goes, by the caller's request, the environment and the platform. On
 * Windows the debugger gets it in every case and stderr only when asked for; elsewhere it is
 * stderr or the silent output.
 */
#include "platform/sys/DebugOutput.h"

#include <cstdio>
#include <cstdlib>
#include <string_view>

#ifdef _WIN32
#include <windows.h>

#include "platform/sys/win32/WideText.h"
#endif

namespace platform::sys {

void StderrDebugOutput::Write(std::string_view text)
{
    std::fwrite(text.data(), 1, text.size(), stderr);
    // Pushes the text out at once, so that it isn't left in a buffer if the program ends abruptly.
    std::fflush(stderr);
}

namespace {

#ifdef _WIN32
// An attached debugger sees every line; without one the call costs nothing.
class DebuggerOutput final : public DebugOutput {
public:
    explicit DebuggerOutput(bool toStderr) : m_toStderr(toStderr) {}

    void Write(std::string_view text) override
    {
        ::OutputDebugStringW(win32::WideFromUtf8(text).c_str());
        if (m_toStderr)
            m_stderr.Write(text);
    }

private:
    const bool m_toStderr;
    StderrDebugOutput m_stderr;
};
#endif

} // namespace

std::unique_ptr<DebugOutput> MakeDebugOutput(bool requested)
{
    const char* variable = std::getenv("KORVAN_DEBUG");
    // Unset, empty and exactly "0" mean off; any other value, even "false" or "00", turns the
    // output on.
    const bool fromEnvironment = variable != nullptr && *variable != '\0' && std::string_view(variable) != "0";
#ifdef _WIN32
    return std::make_unique<DebuggerOutput>(requested || fromEnvironment);
#else
    if (requested || fromEnvironment)
        return std::make_unique<StderrDebugOutput>();
    return std::make_unique<SilentDebugOutput>();
#endif
}

} // namespace platform::sys
