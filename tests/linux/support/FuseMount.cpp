/*
 * Mounts and lazily unmounts a FUSE file system through the system calls themselves, keeping the
 * folder's name as the record of whether there is anything to undo.
 */
#include "FuseMount.h"

#include <cerrno>
#include <cstring>

#include <sys/mount.h>
#include <unistd.h>

std::string FuseMount::Attach(const std::string& folder, int fuseFd)
{
    // Root mounts without fusermount3: the kernel takes the descriptor and
    // the owner from the options.
    const std::string options = "fd=" + std::to_string(fuseFd) +
                                ",rootmode=40000,user_id=" + std::to_string(::getuid()) +
                                ",group_id=" + std::to_string(::getgid());
    if (::mount("korvan-hidraw", folder.c_str(), "fuse.korvan-hidraw", MS_NOSUID | MS_NODEV, options.c_str()) != 0)
        return std::string("mounting FUSE on ") + folder + ": " + std::strerror(errno);
    m_folder = folder;
    return {};
}

void FuseMount::Detach()
{
    if (m_folder.empty())
        return;
    ::umount2(m_folder.c_str(), MNT_DETACH);
    // A later call, such as the destructor's after an unplug, then returns early.
    m_folder.clear();
}
