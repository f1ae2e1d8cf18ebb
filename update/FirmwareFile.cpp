#include "update/FirmwareFile.h"

bool CFirmwareFile::Open(const std::filesystem::path& path)
{
    Close();
    m_stream.open(path, std::ios::in | std::ios::binary);
    return m_stream.is_open();
}

void CFirmwareFile::Close()
{
    if (m_stream.is_open())
        m_stream.close();
    m_stream.clear();
    m_position.reset();
}

bool CFirmwareFile::Seek(std::uint64_t offset)
{
    if (!m_stream.is_open())
        return false;
    if (m_position == offset && m_stream.good())
        return true;
    m_stream.clear(); // an earlier read may have stopped at the end of the file
    m_stream.seekg(static_cast<std::streamoff>(offset), std::ios::beg);
    if (m_stream.fail()) {
        m_position.reset();
        return false;
    }
    m_position = offset;
    return true;
}

std::optional<std::size_t> CFirmwareFile::Read(std::uint8_t* buffer, std::size_t length)
{
    if (!m_stream.is_open() || m_stream.bad())
        return std::nullopt;
    m_stream.read(reinterpret_cast<char*>(buffer), static_cast<std::streamsize>(length));
    if (m_stream.bad()) {
        m_position.reset();
        return std::nullopt;
    }
    const auto count = static_cast<std::size_t>(m_stream.gcount());
    if (m_position)
        *m_position += count;
    return count;
}

std::optional<std::uint64_t> CFirmwareFile::Size()
{
    if (!m_stream.is_open())
        return std::nullopt;
    m_stream.clear();
    m_position.reset();
    m_stream.seekg(0, std::ios::end);
    const auto end = m_stream.tellg();
    if (end < 0)
        return std::nullopt;
    return static_cast<std::uint64_t>(end);
}

std::optional<std::size_t> ReadAt(CFirmwareFile& file, std::uint64_t offset, std::uint8_t* buffer, std::size_t count)
{
    if (!file.Seek(offset))
        return std::nullopt;
    return file.Read(buffer, count);
}
