#pragma once
// A windowed Windows program has no console of its own: what it prints is
// lost unless its output was redirected. This sends standard output and error
// that were not redirected to the console of the program that started it,
// when it has one. Elsewhere it does nothing.
//
// Once attached, the program shares that console: call it only when there is
// something to print. Ctrl-C and Ctrl-Break typed there are then ignored, so
// that they cannot end the dialog in the middle of an update.

namespace platform::sys {

void WriteToParentConsole();

} // namespace platform::sys
