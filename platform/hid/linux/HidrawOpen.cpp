#include "platform/hid/linux/HidrawOpen.h"

#include <cerrno>
#include <system_error>

#include <fcntl.h>
#include <sys/file.h>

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

namespace {

int OpenNode(const std::string& path, int flags)
{
    int fd = -1;
    do
        fd = ::open(path.c_str(), flags);
    while (fd < 0 && errno == EINTR);
    return fd;
}

// The claim is a lock on the node itself, so it holds whatever name reaches
// the node, and it goes when its descriptor closes, also when the program dies.
class HidrawClaim final : public InterfaceClaim {
public:
    explicit HidrawClaim(UniqueFd fd) : m_fd(std::move(fd)) {}

private:
    UniqueFd m_fd;
};

} // namespace

OpenResult OpenHidraw(const std::string& path, Access access)
{
    const int fd = OpenNode(path, OpenFlagsFor(access));
    if (fd < 0) {
        const int error = errno;
        return {nullptr, OpenErrorFromErrno(error), std::generic_category().message(error)};
    }
    return {std::make_unique<HidrawHandle>(UniqueFd(fd)), OpenError::None, {}};
}

ClaimResult ClaimHidraw(const std::string& path)
{
    // Opened for what an update needs first: writing.
    UniqueFd fd(OpenNode(path, OpenFlagsFor(Access::WriteOnly)));
    if (!fd.IsValid()) {
        const int error = errno;
        return {nullptr, OpenErrorFromErrno(error), std::generic_category().message(error)};
    }
    int locked = -1;
    do
        locked = ::flock(fd.Get(), LOCK_EX | LOCK_NB);
    while (locked < 0 && errno == EINTR);
    if (locked < 0 && errno == EWOULDBLOCK)
        return {nullptr, OpenError::Busy, "held by another program"};
    // A node whose file system keeps no locks cannot be held, and is not
    // refused for it.
    return {std::make_unique<HidrawClaim>(std::move(fd)), OpenError::None, {}};
}

} // namespace platform::hid::hidraw
