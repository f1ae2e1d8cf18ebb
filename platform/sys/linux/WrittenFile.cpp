#include "platform/sys/WrittenFile.h"

#include <cerrno>
#include <cstdio>
#include <system_error>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform::sys {

namespace {

WrittenFile Refused(WriteProblem problem)
{
    return {nullptr, problem, {}};
}

WrittenFile SystemFailure(int error)
{
    return {nullptr, WriteProblem::Other, std::generic_category().message(error)};
}

// Why `path` did not open with `error`: what the name stands for, seen
// without following a link, tells more than the error (a link gives ELOOP, a
// FIFO without a reader and a socket ENXIO).
WrittenFile Failure(const std::filesystem::path& path, int error, bool replace)
{
    struct stat status {};
    if (::lstat(path.c_str(), &status) == 0) {
        if (S_ISLNK(status.st_mode))
            return Refused(WriteProblem::Link);
        if (S_ISREG(status.st_mode) && !replace)
            return Refused(WriteProblem::Exists);
        if (!S_ISREG(status.st_mode) && !S_ISCHR(status.st_mode))
            return Refused(WriteProblem::NotRegularFile);
    }
    return SystemFailure(error);
}

} // namespace

WrittenFile CreateWrittenFile(const std::filesystem::path& path, bool replace, WrittenAs /*content*/)
{
    constexpr int FLAGS = O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
    int fd = ::open(path.c_str(), FLAGS | O_CREAT | O_EXCL, 0666);
    const bool created = fd >= 0;
    if (!created && errno == EEXIST)
        fd = ::open(path.c_str(), FLAGS);
    if (fd < 0)
        return Failure(path, errno, replace);
    // The stream owns the descriptor from here on, on the refusals below too.
    OwnedFile file(::fdopen(fd, "w"));
    if (!file) {
        const int error = errno;
        ::close(fd);
        return SystemFailure(error);
    }
    struct stat status {};
    if (::fstat(fd, &status) != 0)
        return SystemFailure(errno);
    if (S_ISREG(status.st_mode)) {
        if (!created && !replace)
            return Refused(WriteProblem::Exists);
        if (!created && ::ftruncate(fd, 0) != 0)
            return SystemFailure(errno);
    } else if (!S_ISCHR(status.st_mode) || ::isatty(fd)) {
        return Refused(WriteProblem::NotRegularFile);
    }
    return {std::move(file), WriteProblem::None, {}};
}

} // namespace platform::sys
