#pragma once
// The chosen firmware image, opened for reading. Its first bytes, as many as
// an update can use (the header and the largest firmware), are read once when
// it opens: the header checks and every chunk written come from that one
// copy, so a file rewritten, truncated or grown during an update changes
// nothing of what the gamepad is given. Only bytes behind those (which only the
// checksum of an image announcing more firmware reads) come from the file later. Only a regular file
// opens: a FIFO or a device would block the reader or never end.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

#include "platform/sys/RegularFile.h"

namespace update {

class FirmwareFile {
public:
    // The most bytes read when the file opens.
    static const std::uint64_t LOADED_BYTES;

    FirmwareFile() = default;
    FirmwareFile(const FirmwareFile&) = delete;
    FirmwareFile& operator=(const FirmwareFile&) = delete;

    // Closes any file held before. Fails when the file cannot be read too.
    bool Open(const std::filesystem::path& path);
    // Another reader of the image `other` holds, with a position of its own:
    // readers on several threads do not disturb each other, and all read the
    // bytes that were checked. Closes any file held before.
    bool OpenShared(const FirmwareFile& other);
    bool IsOpen() const { return m_image != nullptr; }
    void Close();
    // Why the last Open failed.
    const platform::sys::OpenResult& LastOpenResult() const { return m_lastOpen; }

    // Positions the file at `offset` from its start; false when it is not open.
    bool Seek(std::uint64_t offset);
    // Reads up to `length` bytes: the count read (fewer only at the end of the
    // file), or nothing on a read error.
    std::optional<std::size_t> Read(std::uint8_t* buffer, std::size_t length);
    // The file's size when it was opened, or nothing when it is not open.
    std::optional<std::uint64_t> Size();

private:
    struct Image {
        std::shared_ptr<const platform::sys::RegularFile> file; // for bytes behind `loaded`
        std::vector<std::uint8_t> loaded;                       // the file's first bytes, read at open
        std::uint64_t size = 0;                                 // the file's size then
    };

    std::shared_ptr<const Image> m_image;
    platform::sys::OpenResult m_lastOpen;
    std::uint64_t m_position = 0; // where the next read starts
};

// Reads the whole of `count` bytes at `offset`; short at the end of the file.
std::optional<std::size_t> ReadAt(FirmwareFile& file, std::uint64_t offset, std::uint8_t* buffer, std::size_t count);

} // namespace update
