#include "platform/hid/linux/HidrawOpen.h"

#include <cerrno>
#include <system_error>

#include <fcntl.h>

#include "platform/hid/linux/HidrawHandle.h"

namespace platform::hid::hidraw {

int OpenFlagsFor(Access access)
{
    switch (access) {
    case Access::ReadWrite:
        return O_RDWR | O_CLOEXEC;
    case Access::WriteOnly:
        return O_WRONLY | O_CLOEXEC;
    case Access::ReadOnly:
        break;
    }
    return O_RDONLY | O_NONBLOCK | O_CLOEXEC;
}

OpenError OpenErrorFromErrno(int error)
{
    switch (error) {
    case ENOENT:
    case ENODEV: // the node is there, the device behind it is gone
    case ENXIO:
        return OpenError::NotFound;
    case EACCES:
    case EPERM:
        return OpenError::PermissionDenied;
    default:
        return OpenError::Other;
    }
}

OpenResult OpenHidraw(const std::string& path, Access access)
{
    int fd = -1;
    do
        fd = ::open(path.c_str(), OpenFlagsFor(access));
    while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        const int error = errno;
        return {nullptr, OpenErrorFromErrno(error), std::generic_category().message(error)};
    }
    return {std::make_unique<HidrawHandle>(UniqueFd(fd)), OpenError::None, {}};
}

} // namespace platform::hid::hidraw
