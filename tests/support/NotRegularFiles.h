#pragma once
// Names in the file system that are not regular files, for the tests of what
// refuses them: each takes the place of a TempFile, which removes it at the end.
// Elsewhere than on Windows.

#include <filesystem>
#include <string>

#include "TempFile.h"

#ifndef _WIN32
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>

// A FIFO nobody writes to: opening it for reading waits for a writer.
inline void BecomeFifo(const TempFile& file)
{
    std::filesystem::remove(file.Path());
    ::mkfifo(file.Path().c_str(), 0600);
}

// A symbolic link to itself.
inline void BecomeSymlinkLoop(const TempFile& file)
{
    std::filesystem::remove(file.Path());
    std::filesystem::create_symlink(file.Path(), file.Path());
}

// A Unix socket bound at the file's name while it lives.
class BoundSocket {
public:
    explicit BoundSocket(const TempFile& file) : m_fd(::socket(AF_UNIX, SOCK_STREAM, 0))
    {
        std::filesystem::remove(file.Path());
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, file.Path().c_str(), sizeof address.sun_path - 1);
        ::bind(m_fd, reinterpret_cast<const sockaddr*>(&address), sizeof address);
    }
    ~BoundSocket() { ::close(m_fd); }
    BoundSocket(const BoundSocket&) = delete;
    BoundSocket& operator=(const BoundSocket&) = delete;

private:
    int m_fd;
};

// A name longer than the file system takes for one component.
inline std::filesystem::path OverlongName()
{
    return std::filesystem::temp_directory_path() / std::string(300, 'x');
}
#endif
