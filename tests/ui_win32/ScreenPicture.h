#pragma once
// Pictures of this process's dialogs as the screen shows them, with the fonts
// they draw in.

#include <windows.h>

#include "PictureFile.h"

// What the screen shows now.
Picture ScreenPicture();
// The dialog drawn and shown: taken again until the picture checks, in the
// font of `textControl`, find nothing at fault (or a test has failed).
Picture DrawnDialog(HWND dialog, HWND textControl);
// The font a control of this process draws its text in.
LOGFONTW FontOf(HWND control);
