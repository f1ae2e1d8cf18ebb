/*
 * Reads a disk file at caller-chosen offsets through one read-only Win32 handle. Open drops the
 * former file, then keeps the new handle only if it turns out to be on disk; otherwise it reports
 * the kind of problem, with the system's text where an error code exists. ReadOnceAt and Size work
 * on the kept handle, and each read names its own offset, so none depends on the one before.
 */
#include "platform/sys/RegularFile.h"

#include <algorithm>

#include <windows.h>

#include "platform/sys/win32/SystemReason.h"
#include "platform/sys/win32/UniqueHandle.h"
#include "platform/sys/win32/WideText.h"

namespace platform::sys {

struct RegularFile::Handle {
    win32::UniqueHandle owner;
};

namespace {

OpenResult Failure(const std::filesystem::path& path, DWORD error)
{
    std::string reason = win32::SystemReason(error);
    switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
        return {OpenProblem::NotFound, std::move(reason)};
    case ERROR_PIPE_BUSY: // a named pipe with no free instance
        return {OpenProblem::NotRegularFile, std::move(reason)};
    case ERROR_ACCESS_DENIED: {
        // Folders are refused this way unless opened for backup.
        const DWORD attributes = ::GetFileAttributesW(path.c_str());
        if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
            return {OpenProblem::Folder, std::move(reason)};
        return {OpenProblem::PermissionDenied, std::move(reason)};
    }
    default:
        return {OpenProblem::Other, std::move(reason)};
    }
}

} // namespace

RegularFile::RegularFile() = default;
RegularFile::~RegularFile() = default;

OpenResult RegularFile::Open(const std::filesystem::path& path)
{
    // Closed first, so a failed Open leaves no file open rather than the former one.
    Close();
    // Others may go on reading and writing the file meanwhile, but without FILE_SHARE_DELETE they
    // cannot delete or rename it.
    const HANDLE handle = ::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                        OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return Failure(path, ::GetLastError());
    // Owned before the type check, so that the early return below closes the handle.
    auto owned = std::make_unique<Handle>(Handle{win32::UniqueHandle(handle)});
    // Consoles, NUL and serial ports are character devices, pipes are pipes.
    if (::GetFileType(handle) != FILE_TYPE_DISK)
        return {OpenProblem::NotRegularFile, {}};
    m_handle = std::move(owned);
    return {};
}

void RegularFile::Close()
{
    m_handle.reset();
}

// Needs a file that Open accepted, as m_handle is used unchecked. A count below length is no
// error, and nullopt means the read failed.
std::optional<std::size_t> RegularFile::ReadOnceAt(std::uint64_t offset, std::uint8_t* buffer, std::size_t length) const
{
    // On a handle opened without FILE_FLAG_OVERLAPPED the read is
    // synchronous; the OVERLAPPED structure only carries its offset.
    OVERLAPPED position{};
    // Split into 32-bit halves: 0x100000005 gives Offset 5 and OffsetHigh 1.
    position.Offset = static_cast<DWORD>(offset);
    position.OffsetHigh = static_cast<DWORD>(offset >> 32);
    // ReadFile counts in a DWORD, so one call asks for at most 1 GiB, whatever length says.
    const auto wanted = static_cast<DWORD>(std::min<std::size_t>(length, 1u << 30));
    DWORD count = 0;
    if (::ReadFile(m_handle->owner.Get(), buffer, wanted, &count, &position))
        return count;
    // With an OVERLAPPED offset at or past the end, ReadFile fails with this code instead of
    // returning a count of zero.
    if (::GetLastError() == ERROR_HANDLE_EOF)
        return 0;
    return std::nullopt;
}

std::optional<std::uint64_t> RegularFile::Size() const
{
    LARGE_INTEGER size{};
    if (!m_handle || !::GetFileSizeEx(m_handle->owner.Get(), &size))
        return std::nullopt;
    return static_cast<std::uint64_t>(size.QuadPart);
}

} // namespace platform::sys
