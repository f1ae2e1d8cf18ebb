#include "platform/sys/FileIdentity.h"

#include <sys/stat.h>

namespace platform::sys {

namespace {

bool IsDevice(const struct stat& status)
{
    return S_ISCHR(status.st_mode) || S_ISBLK(status.st_mode);
}

} // namespace

bool SameFileOrDevice(const std::filesystem::path& first, const std::filesystem::path& second)
{
    struct stat a {};
    struct stat b {};
    if (::stat(first.c_str(), &a) != 0 || ::stat(second.c_str(), &b) != 0)
        return false;
    if (a.st_dev == b.st_dev && a.st_ino == b.st_ino)
        return true;
    // Two nodes of one device (a second /dev, a node made with mknod) are one
    // gamepad.
    return IsDevice(a) && IsDevice(b) && (a.st_mode & S_IFMT) == (b.st_mode & S_IFMT) && a.st_rdev == b.st_rdev;
}

} // namespace platform::sys
