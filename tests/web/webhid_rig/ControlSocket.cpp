/*
 * Answers requests on a Unix stream socket, one at a time on the calling thread. Listen binds the
 * path and returns an object whose descriptor the caller polls. Serve then accepts one connection,
 * reads a line, runs the callback and sends its result, so a slow callback delays the connections
 * still queued.
 */
#include "ControlSocket.h"

#include <cerrno>
#include <cstring>

#include <sys/socket.h>
#include <sys/time.h>
#include <sys/un.h>
#include <unistd.h>

using platform::hid::hidraw::UniqueFd;

namespace {

// A client that connects and says nothing holds the rig up this long at most.
constexpr timeval REQUEST_PATIENCE{10, 0};
constexpr std::size_t REQUEST_LIMIT = 4096;

// A newline, the peer's close, a timeout or the limit ends the line; what came before it is
// returned even when cut short.
std::string ReadLine(int connection)
{
    std::string line;
    char byte = 0;
    while (line.size() < REQUEST_LIMIT && ::recv(connection, &byte, 1, 0) == 1 && byte != '\n')
        line += byte;
    return line;
}

} // namespace

ControlSocketListen ControlSocket::Listen(const std::string& path)
{
    // Zeroed, so the path copied in below stays null-terminated.
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (path.empty() || path.size() >= sizeof address.sun_path)
        return {nullptr, "the control socket's path must have 1 to " + std::to_string(sizeof address.sun_path - 1) +
                             " characters: " + path};
    std::memcpy(address.sun_path, path.c_str(), path.size());
    UniqueFd listening(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
    if (!listening.IsValid() ||
        ::bind(listening.Get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0)
        return {nullptr, "making the control socket " + path + ": " + std::strerror(errno)};
    // Made only once bind has succeeded, because the destructor unlinks the path: a file already
    // there survives a failed bind.
    std::unique_ptr<ControlSocket> socket(new ControlSocket(std::move(listening), path));
    if (::listen(socket->Fd(), 4) != 0)
        return {nullptr, "listening on " + path + ": " + std::strerror(errno)};
    return {std::move(socket), {}};
}

ControlSocket::ControlSocket(UniqueFd listening, std::string path)
    : m_listening(std::move(listening)), m_path(std::move(path))
{
}

ControlSocket::~ControlSocket()
{
    ::unlink(m_path.c_str());
}

void ControlSocket::Serve(const std::function<std::string(std::string_view)>& carryOut)
{
    // The listening socket is non-blocking, so this never waits; the accepted one blocks, up to
    // the receive timeout set below.
    const UniqueFd connection(::accept4(m_listening.Get(), nullptr, nullptr, SOCK_CLOEXEC));
    if (!connection.IsValid())
        return; // the client gave up first
    ::setsockopt(connection.Get(), SOL_SOCKET, SO_RCVTIMEO, &REQUEST_PATIENCE, sizeof REQUEST_PATIENCE);
    const std::string answer = carryOut(ReadLine(connection.Get())) + "\n";
    // MSG_NOSIGNAL: a client gone before its answer must not end the rig.
    ::send(connection.Get(), answer.data(), answer.size(), MSG_NOSIGNAL);
}
