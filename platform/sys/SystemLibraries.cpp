#include "platform/sys/SystemLibraries.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace platform::sys {

#ifdef _WIN32

void LoadLibrariesFromSystemFolderOnly()
{
    // Its result changes nothing: the program's own loads name the system
    // folder each time as well.
    ::SetDefaultDllDirectories(LOAD_LIBRARY_SEARCH_SYSTEM32);
}

#else

void LoadLibrariesFromSystemFolderOnly() {}

#endif

} // namespace platform::sys
