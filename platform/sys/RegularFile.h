#pragma once
// A regular file opened for reading, and nothing else. A FIFO, a device or a
// socket would make a reader block or read without end, so the open never
// waits for one and refuses whatever is not a regular file on disk.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace platform::sys {

enum class OpenProblem {
    None,
    NotFound,
    Folder,
    NotRegularFile, // a FIFO, socket, device, ...
    PermissionDenied,
    Other, // see the system's reason
};

struct OpenResult {
    OpenProblem problem = OpenProblem::None;
    std::string systemReason; // the system's own words, without a final period; empty when opened

    bool Opened() const { return problem == OpenProblem::None; }
};

class RegularFile {
public:
    RegularFile();
    ~RegularFile();
    RegularFile(const RegularFile&) = delete;
    RegularFile& operator=(const RegularFile&) = delete;

    // Closes any file held before.
    OpenResult Open(const std::filesystem::path& path);
    bool IsOpen() const { return m_handle != nullptr; }
    void Close();

    // Reads up to `length` bytes at `offset`: the count read (fewer only at
    // the end of the file), or nothing on a read error.
    std::optional<std::size_t> ReadAt(std::uint64_t offset, std::uint8_t* buffer, std::size_t length) const;
    std::optional<std::uint64_t> Size() const;

private:
    // One read of the system's at `offset`: the count read, 0 at the end of
    // the file, or nothing on an error.
    std::optional<std::size_t> ReadOnceAt(std::uint64_t offset, std::uint8_t* buffer, std::size_t length) const;

    struct Handle; // the system's own, closed with it
    std::unique_ptr<Handle> m_handle;
};

} // namespace platform::sys
