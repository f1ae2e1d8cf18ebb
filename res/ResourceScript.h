#pragma once
// Dialog template 102 and the string table as a Windows resource script, the
// text windres compiles into korvan-update.exe. It is generated at build time
// so that this folder stays the one place where the dialog is described.

#include <span>
#include <string>
#include <string_view>

#include "res/DialogTemplate.h"
#include "res/StringTable.h"

namespace res {

// A resource-script string literal, quotes included: quotes doubled,
// backslashes, carriage returns and line feeds escaped, all else kept as
// UTF-8.
std::string ResourceStringLiteral(std::string_view utf8);

// The script: UTF-8 declared as code page 65001, a DIALOGEX for `dialog` and
// one STRINGTABLE with `strings`.
std::string ResourceScript(const platform::ui::DialogTemplate& dialog, std::span<const StringEntry> strings);

} // namespace res
