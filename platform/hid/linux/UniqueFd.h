#pragma once
// Owns one file descriptor and closes it.

#include <utility>

#include <unistd.h>

namespace platform::hid::hidraw {

class UniqueFd {
public:
    explicit UniqueFd(int fd) : m_fd(fd) {}
    ~UniqueFd()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    UniqueFd(UniqueFd&& other) noexcept : m_fd(std::exchange(other.m_fd, -1)) {}
    UniqueFd& operator=(UniqueFd&&) = delete;

    bool IsValid() const { return m_fd >= 0; }
    int Get() const { return m_fd; }
    // Hands the descriptor to a new owner.
    int Release() { return std::exchange(m_fd, -1); }

private:
    int m_fd;
};

} // namespace platform::hid::hidraw
