/*
 * Serves positioned reads from an image that is not modified once opened, taking the first bytes
 * from memory and the rest from the file. Open fills the image completely before storing it in
 * m_image, so a failed Open leaves the object closed with the reason in m_lastOpen. OpenShared
 * shares that image, but the position belongs to each object, so threads need one object each.
 */
#include "update/FirmwareFile.h"

#include <algorithm>

#include "update/FirmwareHeader.h"

namespace update {

const std::uint64_t FirmwareFile::LOADED_BYTES = FIRMWARE_HEADER_SIZE + std::uint64_t{MAX_FIRMWARE_BYTES};

bool FirmwareFile::Open(const std::filesystem::path& path)
{
    Close();
    auto file = std::make_shared<platform::sys::RegularFile>();
    m_lastOpen = file->Open(path);
    if (!m_lastOpen.Opened())
        return false;
    const auto size = file->Size();
    if (!size) {
        m_lastOpen = {platform::sys::OpenProblem::Other, "its size could not be told"};
        return false;
    }
    auto image = std::make_shared<Image>();
    image->loaded.resize(static_cast<std::size_t>(std::min(*size, LOADED_BYTES)));
    const auto read = file->ReadAt(0, image->loaded.data(), image->loaded.size());
    if (!read) {
        m_lastOpen = {platform::sys::OpenProblem::Other, "it could not be read"};
        return false;
    }
    // A file cut short while it was read ends where the reading did.
    image->size = *read < image->loaded.size() ? *read : *size;
    // Drops the zero bytes the earlier resize left behind a short read, so they are never served
    // as file content.
    image->loaded.resize(*read);
    image->file = std::move(file);
    m_image = std::move(image);
    return true;
}

// Sharing from a closed reader returns false and takes over its last open result. `other` must be
// a different object, since Close runs before its pointer is copied.
bool FirmwareFile::OpenShared(const FirmwareFile& other)
{
    Close();
    m_image = other.m_image;
    m_lastOpen = other.m_lastOpen;
    return IsOpen();
}

void FirmwareFile::Close()
{
    m_image.reset();
    m_position = 0;
}

bool FirmwareFile::Seek(std::uint64_t offset)
{
    // Any offset is accepted; one at or behind the end makes the next Read return 0.
    m_position = offset;
    return IsOpen();
}

std::optional<std::size_t> FirmwareFile::Read(std::uint8_t* buffer, std::size_t length)
{
    if (!IsOpen())
        return std::nullopt;
    const Image& image = *m_image;
    // Also keeps the subtraction below from wrapping around.
    if (m_position >= image.size)
        return 0;
    const auto wanted = static_cast<std::size_t>(std::min<std::uint64_t>(length, image.size - m_position));
    std::size_t done = 0;
    // A read may straddle both sources: with 16,777,244 bytes loaded of a larger file, 10 bytes at
    // 16,777,240 take 4 from memory and 6 from the file.
    if (m_position < image.loaded.size()) {
        done = std::min(wanted, static_cast<std::size_t>(image.loaded.size() - m_position));
        std::copy_n(image.loaded.begin() + static_cast<std::ptrdiff_t>(m_position), done, buffer);
    }
    if (done < wanted) {
        const auto count = image.file->ReadAt(m_position + done, buffer + done, wanted - done);
        // The position has not moved yet, so a retry starts at the same place.
        if (!count)
            return std::nullopt;
        done += *count;
    }
    m_position += done;
    return done;
}

std::optional<std::uint64_t> FirmwareFile::Size()
{
    if (!IsOpen())
        return std::nullopt;
    return m_image->size;
}

std::optional<std::size_t> ReadAt(FirmwareFile& file, std::uint64_t offset, std::uint8_t* buffer, std::size_t count)
{
    if (!file.Seek(offset))
        return std::nullopt;
    return file.Read(buffer, count);
}

} // namespace update
