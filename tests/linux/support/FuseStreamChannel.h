#pragma once
// The FUSE session's traffic with /dev/fuse, for a file that is a stream of
// messages rather than a seekable file.
//
// A hidraw node is opened with FMODE_STREAM: reads and writes of one file run
// side by side. libfuse cannot set FOPEN_STREAM, and without it the kernel
// serializes them on the file position, so a write() waits behind a blocked
// read() of another thread. This channel adds the flag to every OPEN reply.
// It also ends the session loop on request, as an unmount would.

#include <atomic>
#include <cstddef>
#include <cstdint>

#include <sys/types.h>
#include <sys/uio.h>

#include "platform/hid/linux/UniqueFd.h"

class FuseStreamChannel {
public:
    FuseStreamChannel();

    bool IsValid() const { return m_stop.IsValid(); }

    // fuse_custom_io's read: the next request, or ENODEV once stopped.
    ssize_t Receive(int fuseFd, void* buffer, std::size_t size);
    // fuse_custom_io's writev.
    ssize_t Send(int fuseFd, const iovec* parts, int count);
    void Stop();

private:
    const platform::hid::hidraw::UniqueFd m_stop; // an eventfd
    // The last OPEN request received; the session loop answers it before it
    // reads the next one.
    std::atomic<std::uint64_t> m_openRequest{0};
};
