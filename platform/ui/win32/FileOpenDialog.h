#pragma once
// The system's open-file dialog.

#include <optional>
#include <string>

#include <windows.h>

#include "platform/ui/Dialog.h"

namespace platform::ui::win32 {

// Modal over `owner`: the full path of an existing file the user chose, as
// UTF-8, or nothing when the user cancelled.
std::optional<std::string> ChooseFileToOpen(HWND owner, const FileFilter& filter, const std::string& initialFolder);

} // namespace platform::ui::win32
