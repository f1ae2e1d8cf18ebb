#pragma once
// The console the program writes to.

#include <cstdio>

namespace platform::sys {

// True when the stream writes to a terminal, where output may be redrawn.
// On Windows only a console counts: NUL is a character device too.
bool IsTerminal(std::FILE* stream);

// The width in columns of the terminal the stream writes to; where that
// cannot be asked (not a terminal), the COLUMNS environment variable, else 80.
int TerminalColumns(std::FILE* stream);

// True when the terminal the stream writes to takes the escape sequences that
// move the cursor, so that several lines can be redrawn in place. A Windows
// console takes them while a Utf8Console lives, where the system has them.
bool AcceptsCursorMoves(std::FILE* stream);

// While it lives, a Windows console shows the program's UTF-8 output as
// UTF-8 and takes escape sequences (its code page and mode are put back
// afterwards). Elsewhere it does nothing: terminals take the bytes as they
// come.
class Utf8Console {
public:
    Utf8Console();
    ~Utf8Console();
    Utf8Console(const Utf8Console&) = delete;
    Utf8Console& operator=(const Utf8Console&) = delete;

private:
    [[maybe_unused]] unsigned m_savedCodePage = 0; // 0: nothing to put back (used on Windows only)
    [[maybe_unused]] unsigned long m_savedMode = 0;
    [[maybe_unused]] bool m_modeChanged = false;
};

} // namespace platform::sys
