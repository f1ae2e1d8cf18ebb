#pragma once
// The font a template dialog draws its texts in. Where the template's face is
// missing, the dialog manager maps its name to whatever face it likes, with
// no regard for the texts' script: Wine has no SimSun, nor need Windows have
// it without its Chinese fonts. So the template's face is taken when
// installed, else its common name, else a Simplified Chinese face of the same
// size, so that the Chinese texts always render.

#include <windows.h>

#include "platform/ui/DialogTemplate.h"

namespace platform::ui::win32 {

// `madeFont`: the font the dialog manager made from the template.
LOGFONTW DialogFont(const DialogTemplate& dialogTemplate, const LOGFONTW& madeFont);

} // namespace platform::ui::win32
