#pragma once
// Dialog template 102 as a Windows resource script, the text windres compiles
// into korvan-update.exe. It is generated at build time so that this folder
// stays the one place where the dialog is described. The string table stays
// out: the programs read their texts from StringTable.cpp on every system.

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
