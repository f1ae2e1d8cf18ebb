/*
 * Opens a path without waiting, then checks the open descriptor itself and keeps it only if it is
 * a regular file. Reads and size requests go to that descriptor, so a later rename of the path
 * does not affect them.
 */
#include "platform/sys/RegularFile.h"

#include <cerrno>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform::sys {

// Owns the descriptor and closes it once; a copy would close the same number twice.
struct RegularFile::Handle {
    explicit Handle(int descriptor) : fd(descriptor) {}
    ~Handle() { ::close(fd); }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;

    const int fd;
};

namespace {

OpenResult Refusal(const struct stat& status)
{
    return {S_ISDIR(status.st_mode) ? OpenProblem::Folder : OpenProblem::NotRegularFile, {}};
}

// Why `path` did not open with `error`. A socket cannot be opened at all
// (ENXIO): what the name stands for tells more than the error.
OpenResult Failure(const std::filesystem::path& path, int error)
{
    std::string reason = std::generic_category().message(error);
    if (error == ENOENT)
        return {OpenProblem::NotFound, std::move(reason)};
    // Asked by name, since no descriptor exists here. If this fails too, the error from the open
    // decides.
    struct stat status {};
    if (::stat(path.c_str(), &status) == 0 && !S_ISREG(status.st_mode))
        return Refusal(status);
    if (error == EACCES || error == EPERM)
        return {OpenProblem::PermissionDenied, std::move(reason)};
    return {OpenProblem::Other, std::move(reason)};
}

} // namespace

RegularFile::RegularFile() = default;
RegularFile::~RegularFile() = default;

OpenResult RegularFile::Open(const std::filesystem::path& path)
{
    Close();
    // Without O_NONBLOCK, opening a FIFO waits for a writer.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return Failure(path, errno);
    // Owned before the checks, so that each early return below closes it.
    auto handle = std::make_unique<Handle>(fd);
    struct stat status {};
    if (::fstat(fd, &status) != 0)
        return {OpenProblem::Other, std::generic_category().message(errno)};
    if (!S_ISREG(status.st_mode))
        return Refusal(status);
    // Reached by a regular file only; after a failed Open the object is closed, as the earlier
    // file went at the start.
    m_handle = std::move(handle);
    return {};
}

void RegularFile::Close()
{
    m_handle.reset();
}

// Needs an open file: m_handle is used unchecked, and ReadAt tests it first. pread takes the
// offset with the call and leaves the descriptor's position alone.
std::optional<std::size_t> RegularFile::ReadOnceAt(std::uint64_t offset, std::uint8_t* buffer, std::size_t length) const
{
    for (;;) {
        const ssize_t count = ::pread(m_handle->fd, buffer, length, static_cast<off_t>(offset));
        if (count >= 0)
            return static_cast<std::size_t>(count);
        // A signal that interrupts the read before any byte came is no error: the same read is
        // tried again.
        if (errno != EINTR)
            return std::nullopt;
    }
}

std::optional<std::uint64_t> RegularFile::Size() const
{
    struct stat status {};
    // Asked of the system each time, so a file that grows reports its new size.
    if (!m_handle || ::fstat(m_handle->fd, &status) != 0)
        return std::nullopt;
    return static_cast<std::uint64_t>(status.st_size);
}

} // namespace platform::sys
