#pragma once
// A FUSE file system mounted on a folder, served through a /dev/fuse
// descriptor. Detaching it is the lazy unmount (umount -l): the folder is
// empty again at once, while files open on it stay connected to the server.

#include <string>

class FuseMount {
public:
    FuseMount() = default;
    ~FuseMount() { Detach(); }
    FuseMount(const FuseMount&) = delete;
    FuseMount& operator=(const FuseMount&) = delete;

    // Mounts a file system whose root is a folder; empty on success, else why not.
    std::string Attach(const std::string& folder, int fuseFd);
    // Does nothing when nothing is mounted.
    void Detach();

private:
    std::string m_folder; // empty while nothing is mounted
};
