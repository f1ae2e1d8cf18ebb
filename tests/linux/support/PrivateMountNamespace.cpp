/*
 * Checks what serving FUSE nodes needs and cuts the calling thread's mounts off from the
 * machine's.
 */
#include "PrivateMountNamespace.h"

#include <cerrno>
#include <cstring>

#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

std::string FuseUnavailableReason()
{
    if (::geteuid() != 0)
        return "mounting a FUSE node needs root";
    if (::access("/dev/fuse", R_OK | W_OK) != 0)
        return std::string("/dev/fuse is not usable: ") + std::strerror(errno);
    return {};
}

std::string EnterPrivateMountNamespace()
{
    if (::unshare(CLONE_NEWNS) != 0)
        return std::string("unshare(CLONE_NEWNS): ") + std::strerror(errno);
    // The new namespace starts as a copy, its mounts still in their old propagation groups: unless
    // made private, new ones could spread.
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        return std::string("making / private: ") + std::strerror(errno);
    return {};
}
