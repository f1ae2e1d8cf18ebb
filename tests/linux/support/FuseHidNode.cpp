/*
 * Serves an emulated HID node from within this process, through a FUSE file system mounted on a
 * folder of its own. The session loop runs on m_loop, takes requests and sends answers through
 * m_channel, and passes each operation to m_device. Start hands out a node only when Serve got
 * through every step; otherwise the destructor clears up what was made. Tearing down has a fixed
 * order: unplug, stop the channel, join the thread.
 */
#include "FuseHidNode.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/syscall.h>
#include <unistd.h>

using platform::hid::hidraw::UniqueFd;

// The user data is the `this` given to fuse_session_new(). The callbacks are plain function
// pointers and cannot capture a node, so each finds its own this way.
FuseHidNode& FuseHidNode::Of(fuse_req_t request)
{
    return *static_cast<FuseHidNode*>(fuse_req_userdata(request));
}

// Operations not set here stay null, and libfuse deals with those requests itself.
const fuse_lowlevel_ops FuseHidNode::OPERATIONS = [] {
    fuse_lowlevel_ops operations{};
    operations.lookup = [](fuse_req_t request, fuse_ino_t parent, const char* name) {
        Of(request).m_device.Lookup(request, parent, name);
    };
    operations.getattr = [](fuse_req_t request, fuse_ino_t inode, fuse_file_info*) {
        Of(request).m_device.GetAttr(request, inode);
    };
    operations.open = [](fuse_req_t request, fuse_ino_t inode, fuse_file_info* file) {
        Of(request).m_device.Open(request, inode, file);
    };
    // The offset is dropped here and in write: a device node is a stream of reports, not a file
    // with positions.
    operations.read = [](fuse_req_t request, fuse_ino_t, std::size_t size, off_t, fuse_file_info* file) {
        Of(request).m_device.Read(request, size, file);
    };
    operations.write = [](fuse_req_t request, fuse_ino_t, const char* data, std::size_t size, off_t, fuse_file_info*) {
        Of(request).m_device.Write(request, std::span(reinterpret_cast<const std::uint8_t*>(data), size));
    };
    // The handle is null unless the kernel wants to hear of a later change. It goes to the device
    // along with the duty to destroy it.
    operations.poll = [](fuse_req_t request, fuse_ino_t, fuse_file_info* file, fuse_pollhandle* pollHandle) {
        Of(request).m_device.Poll(request, file, pollHandle);
    };
    operations.ioctl = [](fuse_req_t request, fuse_ino_t, unsigned int command, void*, fuse_file_info*, unsigned,
                          const void*, std::size_t,
                          std::size_t outSize) { Of(request).m_device.Ioctl(request, command, outSize); };
    operations.release = [](fuse_req_t request, fuse_ino_t, fuse_file_info* file) {
        Of(request).m_device.Release(request, file);
    };
    return operations;
}();

// Replaces libfuse's own reads and writes on the descriptor, so that m_channel stands between the
// loop and the kernel. libfuse passes the session's user data as the last argument, the same node
// that Of finds.
const fuse_custom_io FuseHidNode::CHANNEL_IO = [] {
    fuse_custom_io io{};
    io.read = [](int fd, void* buffer, std::size_t size, void* node) {
        return static_cast<FuseHidNode*>(node)->m_channel.Receive(fd, buffer, size);
    };
    io.writev = [](int fd, iovec* parts, int count, void* node) {
        return static_cast<FuseHidNode*>(node)->m_channel.Send(fd, parts, count);
    };
    return io;
}();

FuseHidNodeStart FuseHidNode::Start(std::shared_ptr<platform::hid::emulated::DeviceModel> model,
                                    platform::hid::DeviceIds ids)
{
    // Owned before Serve runs, so that a failure at any step still goes through the destructor.
    std::unique_ptr<FuseHidNode> node(new FuseHidNode(std::move(model), ids));
    std::string error = node->Serve();
    if (!error.empty())
        return {nullptr, std::move(error)}; // the node undoes what it did as it goes
    return {std::move(node), {}};
}

// m_path is built from m_directory, which must therefore be declared before it. Failures of the
// members are not seen here; Serve checks for them first.
FuseHidNode::FuseHidNode(std::shared_ptr<platform::hid::emulated::DeviceModel> model, platform::hid::DeviceIds ids)
    : m_directory("korvan-hidraw"), m_path(m_directory.Path() + "/" + HidNodeDevice::FILE_NAME),
      m_device(std::move(model), ids, m_mount)
{
}

FuseHidNode::~FuseHidNode()
{
    // Unplugging answers the reads still blocked: no request stays unanswered.
    m_device.Unplug();
    // The thread exists only if Serve reached its last step. Stop has to come before join, which
    // would otherwise wait for a loop that is itself waiting for requests.
    if (m_loop.joinable()) {
        m_channel.Stop();
        m_loop.join();
    }
}

std::string FuseHidNode::Serve()
{
    if (m_directory.Path().empty())
        return std::string("making a mount folder: ") + std::strerror(errno);
    if (!m_channel.IsValid() || m_device.UnpluggedEvent() < 0)
        return std::string("making an eventfd: ") + std::strerror(errno);
    // The system call itself, not open(): under umockdev-wrapper, the preload
    // library would take a /dev file opened after the test bed was made for
    // one of its own and pass the session's reads and writes through the test
    // bed's thread, which may be waiting for this very server.
    UniqueFd fuse(static_cast<int>(::syscall(SYS_openat, AT_FDCWD, "/dev/fuse", O_RDWR | O_CLOEXEC)));
    if (!fuse.IsValid())
        return std::string("opening /dev/fuse: ") + std::strerror(errno);
    // The mount is made with the open descriptor before there is a session; the session then takes
    // over the same descriptor instead of mounting by itself.
    if (std::string error = m_mount.Attach(m_directory.Path(), fuse.Get()); !error.empty())
        return error;

    // A writable array, since fuse_args takes char*. The program's name is the only argument, so
    // no options are passed.
    char program[] = "korvan-hidraw";
    char* arguments[] = {program, nullptr};
    fuse_args args = FUSE_ARGS_INIT(1, arguments);
    m_session.reset(fuse_session_new(&args, &OPERATIONS, sizeof OPERATIONS, this));
    fuse_opt_free_args(&args); // the session parsed them into copies of its own
    if (!m_session)
        return "fuse_session_new failed";
    // The error comes back as a negative number, not in errno: -EINVAL is turned round for
    // strerror().
    if (const int result = fuse_session_custom_io(m_session.get(), &CHANNEL_IO, fuse.Get()); result != 0)
        return std::string("fuse_session_custom_io: ") + std::strerror(-result);
    // Until this point `fuse` closes the descriptor on each early return; keeping it any longer
    // would close it twice.
    fuse.Release(); // the session owns it now
    // Comes last because callbacks may reach m_device and m_channel from the new thread at once. A
    // request made before then waits in the kernel.
    m_loop = std::thread([this] { fuse_session_loop(m_session.get()); });
    return {};
}
