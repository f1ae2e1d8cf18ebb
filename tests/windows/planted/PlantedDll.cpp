// A DLL planted beside a program under the name of a system DLL, as one in a
// downloads folder would be: loaded, it leaves a marker file beside itself,
// named after it with ".loaded" added. Every function it exports answers
// nothing (0: FALSE, a null status), so that a program that did load it runs
// on to its end and the marker tells.

#include <string>

#include <windows.h>

#include "platform/sys/win32/UniqueHandle.h"

namespace {

// Long enough for the deep folders of a build tree.
constexpr DWORD LONGEST_PATH = 32768;

void LeaveMarker(HMODULE self)
{
    std::wstring path(LONGEST_PATH, L'\0');
    const DWORD length = ::GetModuleFileNameW(self, path.data(), LONGEST_PATH);
    if (length == 0 || length == LONGEST_PATH)
        return;
    path.resize(length);
    path += L".loaded";
    const platform::sys::win32::UniqueHandle marker(
        ::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
}

} // namespace

extern "C" {

// The .def file exports it under each name of the DLL it stands in for.
int AnswerNothing()
{
    return 0;
}

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID)
{
    if (reason == DLL_PROCESS_ATTACH)
        LeaveMarker(instance);
    return TRUE;
}

} // extern "C"
