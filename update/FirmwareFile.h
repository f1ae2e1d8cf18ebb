#pragma once
// The chosen firmware image, opened for reading. The update streams it a
// chunk at a time and positions it before every read; it is never held in
// memory as a whole.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>

class CFirmwareFile {
public:
    CFirmwareFile() = default;
    CFirmwareFile(const CFirmwareFile&) = delete;
    CFirmwareFile& operator=(const CFirmwareFile&) = delete;

    // Closes any file held before.
    bool Open(const std::filesystem::path& path);
    bool IsOpen() const { return m_stream.is_open(); }
    void Close();

    // Positions the file at `offset` from its start; false on an error.
    bool Seek(std::uint64_t offset);
    // Reads up to `length` bytes: the count read (fewer only at the end of the
    // file), or nothing on a read error.
    std::optional<std::size_t> Read(std::uint8_t* buffer, std::size_t length);
    // Size of the open file, or nothing when it cannot be told.
    std::optional<std::uint64_t> Size();

private:
    std::ifstream m_stream;
    // Where the next read starts, when known: positioning there again is
    // skipped, so that chunk after chunk reads from the stream's buffer.
    std::optional<std::uint64_t> m_position;
};

// Reads the whole of `count` bytes at `offset`; short at the end of the file.
std::optional<std::size_t> ReadAt(CFirmwareFile& file, std::uint64_t offset, std::uint8_t* buffer,
                                  std::size_t count);
