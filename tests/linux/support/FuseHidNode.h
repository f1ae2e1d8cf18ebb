#pragma once
// A file that behaves like the hidraw node of a HID device (see
// HidNodeDevice), served by this process through FUSE on a thread of its own.
// Starting it mounts a fresh folder in the temporary folder holding the one
// file; destroying it unplugs the device, stops serving and removes the
// folder. Needs root and /dev/fuse; mount it in a private mount namespace.

#include <memory>
#include <string>
#include <thread>

#include "FuseMount.h"
#include "FuseStreamChannel.h"
#include "HidNodeDevice.h"
#include "TempDirectory.h"

class FuseHidNode;

struct FuseHidNodeStart {
    std::unique_ptr<FuseHidNode> node; // null when it could not start
    std::string error;                 // why not
};

class FuseHidNode {
public:
    static FuseHidNodeStart Start(std::shared_ptr<platform::hid::emulated::DeviceModel> model,
                                  platform::hid::DeviceIds ids);
    ~FuseHidNode();
    FuseHidNode(const FuseHidNode&) = delete;
    FuseHidNode& operator=(const FuseHidNode&) = delete;

    const std::string& Path() const { return m_path; }
    // The device leaves as a pulled plug does; see HidNodeDevice::Unplug.
    void Unplug() { m_device.Unplug(); }
    // See HidNodeDevice::UnpluggedEvent.
    int UnpluggedEvent() const { return m_device.UnpluggedEvent(); }
    int Opens() const { return m_device.Opens(); }
    int DescriptorsHandedOver() const { return m_device.DescriptorsHandedOver(); }
    int PollWaits() const { return m_device.PollWaits(); }
    void WaitForPollWaits(int count) { m_device.WaitForPollWaits(count); }

private:
    struct SessionDestroy {
        void operator()(fuse_session* session) const { fuse_session_destroy(session); }
    };

    FuseHidNode(std::shared_ptr<platform::hid::emulated::DeviceModel> model, platform::hid::DeviceIds ids);
    std::string Serve();
    static FuseHidNode& Of(fuse_req_t request);
    static const fuse_lowlevel_ops OPERATIONS;
    static const fuse_custom_io CHANNEL_IO;

    TempDirectory m_directory;
    const std::string m_path;
    FuseMount m_mount;
    HidNodeDevice m_device;
    FuseStreamChannel m_channel;
    std::unique_ptr<fuse_session, SessionDestroy> m_session;
    std::thread m_loop;
};
