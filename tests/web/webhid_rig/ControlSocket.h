#pragma once
// Requests to the rig on a Unix stream socket: each connection carries one
// request line and gets one answer line back, once the request is carried
// out. The socket file is removed when it goes.

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/hid/linux/UniqueFd.h"

class ControlSocket;

struct ControlSocketListen {
    std::unique_ptr<ControlSocket> socket; // null when it could not listen
    std::string error;                     // why not
};

class ControlSocket {
public:
    static ControlSocketListen Listen(const std::string& path);
    ~ControlSocket();
    ControlSocket(const ControlSocket&) = delete;
    ControlSocket& operator=(const ControlSocket&) = delete;

    // Polls readable while a connection waits.
    int Fd() const { return m_listening.Get(); }
    // Takes the waiting connection's request (without its line end) and
    // answers with what `carryOut` returns.
    void Serve(const std::function<std::string(std::string_view)>& carryOut);

private:
    ControlSocket(platform::hid::hidraw::UniqueFd listening, std::string path);

    const platform::hid::hidraw::UniqueFd m_listening;
    const std::string m_path;
};
