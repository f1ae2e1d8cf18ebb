#pragma once
// What korvan-flash's standard output can do with a line once written.

namespace cli {

enum class Screen {
    Lines,        // a file or pipe: lines are only added
    CarriageOnly, // a console that takes no escape sequences: one line redrawn after a carriage return
    CursorMoves,  // a terminal that erases and moves the cursor: lines redrawn anywhere
};

inline bool Redraws(Screen screen)
{
    return screen != Screen::Lines;
}

} // namespace cli
