#include "platform/sys/Terminal.h"

#ifdef _WIN32
#include <io.h>
#define KORVAN_ISATTY _isatty
#define KORVAN_FILENO _fileno
#else
#include <unistd.h>
#define KORVAN_ISATTY isatty
#define KORVAN_FILENO fileno
#endif

namespace platform::sys {

bool IsTerminal(std::FILE* stream)
{
    return KORVAN_ISATTY(KORVAN_FILENO(stream)) != 0;
}

} // namespace platform::sys
