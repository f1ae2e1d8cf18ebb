#include "update/FirmwareFile.h"

#include <algorithm>

namespace update {

bool FirmwareFile::Open(const std::filesystem::path& path)
{
    Close();
    auto file = std::make_shared<platform::sys::RegularFile>();
    m_lastOpen = file->Open(path);
    if (m_lastOpen.Opened())
        m_file = std::move(file);
    return m_lastOpen.Opened();
}

bool FirmwareFile::OpenShared(const FirmwareFile& other)
{
    Close();
    m_file = other.m_file;
    m_lastOpen = other.m_lastOpen;
    return IsOpen();
}

void FirmwareFile::Close()
{
    m_file.reset();
    m_position = 0;
    m_readAheadBytes = 0;
}

bool FirmwareFile::Seek(std::uint64_t offset)
{
    m_position = offset;
    return IsOpen();
}

std::size_t FirmwareFile::TakeReadAhead(std::uint8_t* buffer, std::size_t length)
{
    if (m_position < m_readAheadOffset || m_position - m_readAheadOffset >= m_readAheadBytes)
        return 0;
    const auto from = static_cast<std::size_t>(m_position - m_readAheadOffset);
    const std::size_t count = std::min(length, m_readAheadBytes - from);
    std::copy_n(m_readAhead.begin() + static_cast<std::ptrdiff_t>(from), count, buffer);
    m_position += count;
    return count;
}

std::optional<std::size_t> FirmwareFile::Read(std::uint8_t* buffer, std::size_t length)
{
    if (!IsOpen())
        return std::nullopt;
    std::size_t done = TakeReadAhead(buffer, length);
    if (done == length)
        return done;
    if (length - done >= READ_AHEAD_BYTES) {
        const auto count = m_file->ReadAt(m_position, buffer + done, length - done);
        if (!count)
            return std::nullopt;
        m_position += *count;
        return done + *count;
    }
    const auto count = m_file->ReadAt(m_position, m_readAhead.data(), m_readAhead.size());
    m_readAheadOffset = m_position;
    m_readAheadBytes = count.value_or(0);
    if (!count)
        return std::nullopt;
    return done + TakeReadAhead(buffer + done, length - done);
}

std::optional<std::uint64_t> FirmwareFile::Size()
{
    if (!IsOpen())
        return std::nullopt;
    return m_file->Size();
}

std::optional<std::size_t> ReadAt(FirmwareFile& file, std::uint64_t offset, std::uint8_t* buffer, std::size_t count)
{
    if (!file.Seek(offset))
        return std::nullopt;
    return file.Read(buffer, count);
}

} // namespace update
