#include "BindMount.h"

#include <cerrno>
#include <cstring>

#include <sys/mount.h>

std::string BindMount::Attach(const std::string& source, const std::string& target)
{
    if (::mount(source.c_str(), target.c_str(), nullptr, MS_BIND, nullptr) != 0)
        return "mounting " + source + " over " + target + ": " + std::strerror(errno);
    m_target = target;
    return {};
}

void BindMount::Detach()
{
    if (m_target.empty())
        return;
    // Lazily: a program still reading there keeps what it has open.
    ::umount2(m_target.c_str(), MNT_DETACH);
    m_target.clear();
}
