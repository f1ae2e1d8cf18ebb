#include "platform/ui/win32/FileOpenDialog.h"

#include <commdlg.h>

#include "platform/sys/win32/WideText.h"

namespace platform::ui::win32 {

namespace {

using platform::sys::win32::WideFromUtf8;

// Room for the longest path Windows knows (32767 characters and the end).
constexpr DWORD PATH_CAPACITY = 32768;

// "shown text\0pattern\0\0": one filter, as the dialog reads its list.
std::wstring FilterList(const FileFilter& filter)
{
    std::wstring list = WideFromUtf8(filter.shownText);
    list += L'\0';
    list += WideFromUtf8(filter.pattern);
    list += L'\0';
    return list; // c_str() adds the final terminator
}

} // namespace

std::optional<std::string> ChooseFileToOpen(HWND owner, const FileFilter& filter, const std::string& initialFolder)
{
    const std::wstring filters = FilterList(filter);
    const std::wstring folder = WideFromUtf8(initialFolder);
    std::wstring path(PATH_CAPACITY, L'\0');

    OPENFILENAMEW request{};
    request.lStructSize = sizeof(request);
    request.hwndOwner = owner;
    request.lpstrFilter = filters.c_str();
    request.nFilterIndex = 1;
    request.lpstrFile = path.data();
    request.nMaxFile = PATH_CAPACITY;
    request.lpstrInitialDir = folder.empty() ? nullptr : folder.c_str();
    // A typed name that names no file is taken as it stands: opening it then
    // fails, and the dialog says nothing of it, as for any image it cannot open.
    request.Flags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT | OFN_EXPLORER;
    if (!::GetOpenFileNameW(&request))
        return std::nullopt;
    path.resize(path.find(L'\0'));
    return platform::sys::win32::Utf8FromWide(path);
}

} // namespace platform::ui::win32
