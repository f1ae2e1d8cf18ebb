#pragma once
// The chosen firmware image, opened for reading. The update streams it a
// chunk at a time and positions it before every read; it is never held in
// memory as a whole. Only a regular file opens: a FIFO or a device would
// block the reader or never end.

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>

#include "platform/sys/RegularFile.h"

namespace update {

class FirmwareFile {
public:
    FirmwareFile() = default;
    FirmwareFile(const FirmwareFile&) = delete;
    FirmwareFile& operator=(const FirmwareFile&) = delete;

    // Closes any file held before.
    bool Open(const std::filesystem::path& path);
    // Another reader of the file `other` has open, with a position and a
    // read-ahead of its own: reads are positioned, so readers on several
    // threads do not disturb each other, and all read the file that was
    // checked. Closes any file held before.
    bool OpenShared(const FirmwareFile& other);
    bool IsOpen() const { return m_file && m_file->IsOpen(); }
    void Close();
    // Why the last Open failed.
    const platform::sys::OpenResult& LastOpenResult() const { return m_lastOpen; }

    // Positions the file at `offset` from its start; false when it is not open.
    bool Seek(std::uint64_t offset);
    // Reads up to `length` bytes: the count read (fewer only at the end of the
    // file), or nothing on a read error.
    std::optional<std::size_t> Read(std::uint8_t* buffer, std::size_t length);
    // Size of the open file, or nothing when it cannot be told.
    std::optional<std::uint64_t> Size();

private:
    // Chunks are far smaller: one system call serves many of them.
    static constexpr std::size_t READ_AHEAD_BYTES = 16 * 1024;

    std::size_t TakeReadAhead(std::uint8_t* buffer, std::size_t length);

    std::shared_ptr<const platform::sys::RegularFile> m_file;
    platform::sys::OpenResult m_lastOpen;
    std::uint64_t m_position = 0; // where the next read starts
    std::array<std::uint8_t, READ_AHEAD_BYTES> m_readAhead{};
    std::uint64_t m_readAheadOffset = 0;
    std::size_t m_readAheadBytes = 0;
};

// Reads the whole of `count` bytes at `offset`; short at the end of the file.
std::optional<std::size_t> ReadAt(FirmwareFile& file, std::uint64_t offset, std::uint8_t* buffer, std::size_t count);

} // namespace update
