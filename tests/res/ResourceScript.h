#pragma once
// A dialog template as a Windows resource script. For template 102 it is what
// res/korvan-update-dialog.rc, which windres compiles into korvan-update.exe,
// must hold, so that res/DialogTemplate.cpp stays the one place where the
// dialog is described. The string table stays out: the programs read their
// texts from res/StringTable.cpp on every system.

#include <string>
#include <string_view>

#include "res/DialogTemplate.h"

namespace res {

// A resource-script string literal, quotes included: quotes doubled,
// backslashes, carriage returns and line feeds escaped, all else kept as
// UTF-8.
std::string ResourceStringLiteral(std::string_view utf8);

// The script: UTF-8 declared as code page 65001 and a DIALOGEX for `dialog`.
std::string ResourceScript(const platform::ui::DialogTemplate& dialog);

} // namespace res
