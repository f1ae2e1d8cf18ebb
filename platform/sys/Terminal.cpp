/*
 * Answers what the terminal behind a C stream can do, by asking the system through the stream's
 * handle or descriptor. The width question falls back to the environment and then to a fixed
 * number. On Windows, Utf8Console switches on the output mode bit that AcceptsCursorMoves later
 * looks for, so the order of the two matters there.
 */
#include "platform/sys/Terminal.h"

#include <cstdlib>
#include <optional>

#ifdef _WIN32
#include <io.h>
#include <windows.h>
#else
#include <sys/ioctl.h>
#include <unistd.h>
#endif

namespace platform::sys {

#ifdef _WIN32

namespace {

HANDLE HandleOf(std::FILE* stream)
{
    return reinterpret_cast<HANDLE>(::_get_osfhandle(::_fileno(stream)));
}

std::optional<int> AskedColumns(std::FILE* stream)
{
    const HANDLE handle = HandleOf(stream);
    CONSOLE_SCREEN_BUFFER_INFO info{};
    if (handle == INVALID_HANDLE_VALUE || !::GetConsoleScreenBufferInfo(handle, &info))
        return std::nullopt;
    // The window's edges are both inclusive: Left 0 and Right 119 make 120 columns. The scroll
    // buffer may be wider than what is seen.
    const int columns = info.srWindow.Right - info.srWindow.Left + 1;
    return columns > 0 ? std::optional<int>(columns) : std::nullopt;
}

} // namespace

bool IsTerminal(std::FILE* stream)
{
    const HANDLE handle = HandleOf(stream);
    DWORD mode = 0;
    // GetConsoleMode fails for a handle that is no console, such as a pipe, a file or NUL.
    return handle != INVALID_HANDLE_VALUE && ::GetConsoleMode(handle, &mode) != 0;
}

bool AcceptsCursorMoves(std::FILE* stream)
{
    const HANDLE handle = HandleOf(stream);
    DWORD mode = 0;
    return handle != INVALID_HANDLE_VALUE && ::GetConsoleMode(handle, &mode) != 0 &&
           (mode & ENABLE_VIRTUAL_TERMINAL_PROCESSING) != 0;
}

Utf8Console::Utf8Console()
{
    const UINT current = ::GetConsoleOutputCP();
    // Remembered only when the switch worked, so a console already in UTF-8 is left alone at the
    // end.
    if (current != 0 && current != CP_UTF8 && ::SetConsoleOutputCP(CP_UTF8))
        m_savedCodePage = current;
    DWORD mode = 0;
    const HANDLE output = HandleOf(stdout);
    if (::GetConsoleMode(output, &mode) &&
        ::SetConsoleMode(output, mode | ENABLE_VIRTUAL_TERMINAL_PROCESSING | ENABLE_PROCESSED_OUTPUT)) {
        // The mode as it was before the two flags were added; the destructor puts back exactly
        // this.
        m_savedMode = mode;
        m_modeChanged = true;
    }
}

Utf8Console::~Utf8Console()
{
    if (m_savedCodePage != 0)
        ::SetConsoleOutputCP(m_savedCodePage);
    if (m_modeChanged)
        ::SetConsoleMode(HandleOf(stdout), static_cast<DWORD>(m_savedMode));
}

#else

namespace {

std::optional<int> AskedColumns(std::FILE* stream)
{
    winsize size{};
    // A terminal can answer and still report 0 columns when its size was never set; that counts as
    // no answer.
    if (::ioctl(::fileno(stream), TIOCGWINSZ, &size) != 0 || size.ws_col == 0)
        return std::nullopt;
    return size.ws_col;
}

} // namespace

bool IsTerminal(std::FILE* stream)
{
    return ::isatty(::fileno(stream)) != 0;
}

bool AcceptsCursorMoves(std::FILE* stream)
{
    return IsTerminal(stream);
}

Utf8Console::Utf8Console() = default;
Utf8Console::~Utf8Console() = default;

#endif

int TerminalColumns(std::FILE* stream)
{
    if (const auto asked = AskedColumns(stream))
        return *asked;
    if (const char* variable = std::getenv("COLUMNS")) {
        char* end = nullptr;
        const long columns = std::strtol(variable, &end, 10);
        // The whole text must be a number from 1 to 9999: "120" gives 120, while "", "120x", "0"
        // and "10000" give 80. A number too large for long comes back as LONG_MAX and fails the
        // same limit.
        if (end != variable && *end == '\0' && columns > 0 && columns < 10000)
            return static_cast<int>(columns);
    }
    return 80;
}

} // namespace platform::sys
