#pragma once
// The fonts of the windows under test, made here as the system makes them for
// those windows: a window of another process cannot lend its font.

#include <functional>
#include <string>

#include <windows.h>

// The update dialog's: the template's font as the dialog manager makes it,
// replaced as the Win32 backend replaces it.
LOGFONTW UpdateDialogFont();
// A message box's.
LOGFONTW MessageBoxFont();

// The first installed TrueType face, vertical ones left out, whose font
// signature `wanted` accepts; empty when there is none.
std::wstring InstalledFace(const std::function<bool(const FONTSIGNATURE&)>& wanted);
