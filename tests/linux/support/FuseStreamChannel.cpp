/*
 * Passes FUSE messages between the session and its descriptor, changing just the replies to
 * successful opens. Receive notes the id of an OPEN request, Send finds the reply by that id and
 * sets FOPEN_STREAM in it, and Stop wakes Receive through an eventfd.
 */
#include "FuseStreamChannel.h"

#include <array>
#include <cerrno>
#include <cstring>
#include <vector>

#include <linux/fuse.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

FuseStreamChannel::FuseStreamChannel() : m_stop(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}

ssize_t FuseStreamChannel::Receive(int fuseFd, void* buffer, std::size_t size)
{
    std::array<pollfd, 2> watched{{{fuseFd, POLLIN, 0}, {m_stop.Get(), POLLIN, 0}}};
    while (::poll(watched.data(), watched.size(), -1) < 0)
        if (errno != EINTR)
            return -1;
    // Checked before the read, so a stop wins over waiting requests; the eventfd is never drained,
    // so later calls end here too.
    if (watched[1].revents != 0) {
        errno = ENODEV; // what the loop sees after an unmount: it ends
        return -1;
    }
    const ssize_t count = ::read(fuseFd, buffer, size);
    fuse_in_header header{};
    // The cast keeps the comparison signed: a failed read's -1 would otherwise pass as a huge
    // size.
    if (count >= static_cast<ssize_t>(sizeof header)) {
        std::memcpy(&header, buffer, sizeof header);
        if (header.opcode == FUSE_OPEN)
            m_openRequest = header.unique;
    }
    return count;
}

ssize_t FuseStreamChannel::Send(int fuseFd, const iovec* parts, int count)
{
    fuse_out_header header{};
    const bool hasHeader = count > 0 && parts[0].iov_len >= sizeof header;
    if (hasHeader)
        std::memcpy(&header, parts[0].iov_base, sizeof header);
    // Notifications carry unique 0, and failed opens no open_out.
    if (!hasHeader || header.unique == 0 || header.unique != m_openRequest || header.error != 0)
        return ::writev(fuseFd, parts, count);

    // The parts are const, and the kernel takes a reply as one write, so they are joined in a
    // copy.
    std::vector<std::uint8_t> message;
    for (int i = 0; i < count; ++i) {
        const auto* bytes = static_cast<const std::uint8_t*>(parts[i].iov_base);
        message.insert(message.end(), bytes, bytes + parts[i].iov_len);
    }
    fuse_open_out reply{};
    // 16 bytes of header and 16 of fuse_open_out; setting a flag leaves the header's length right.
    if (message.size() >= sizeof header + sizeof reply) {
        std::memcpy(&reply, message.data() + sizeof header, sizeof reply);
        reply.open_flags |= FOPEN_STREAM;
        std::memcpy(message.data() + sizeof header, &reply, sizeof reply);
    }
    return ::write(fuseFd, message.data(), message.size());
}

void FuseStreamChannel::Stop()
{
    const std::uint64_t one = 1;
    [[maybe_unused]] const ssize_t written = ::write(m_stop.Get(), &one, sizeof one);
}
