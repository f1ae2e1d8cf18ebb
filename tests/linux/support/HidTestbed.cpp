#include "HidTestbed.h"

#include <cstdio>
#include <cstdlib>
#include <set>
#include <string_view>

#include <unistd.h>

namespace {

// Dynamic on a real system; any fixed number does here.
constexpr int HIDRAW_MAJOR = 241;

std::string Hex4(unsigned value, bool upper)
{
    char text[8];
    std::snprintf(text, sizeof text, upper ? "%04X" : "%04x", value);
    return text;
}

// A binary attribute's bytes as the test bed's text format writes them.
std::string HexOf(const std::vector<std::uint8_t>& bytes)
{
    static constexpr char DIGITS[] = "0123456789abcdef";
    std::string text;
    for (const std::uint8_t byte : bytes) {
        text += DIGITS[byte >> 4];
        text += DIGITS[byte & 0x0F];
    }
    return text;
}

// Where each level of the device lives below /sys.
struct DevicePaths {
    std::string usb;
    std::string interface;
    std::string hid;
    std::string hidraw;
};

DevicePaths PathsOf(const TestbedHidDevice& device, const std::string& vendor, const std::string& product)
{
    DevicePaths paths;
    paths.usb = "/devices/pci0000:00/0000:00:14.0/usb1/" + device.usbPort;
    paths.interface = paths.usb + "/" + device.usbPort + ":1.0";
    paths.hid = paths.interface + "/0003:" + vendor + ":" + product + "." +
                Hex4(static_cast<unsigned>(device.hidrawNumber) + 1, true);
    paths.hidraw = paths.hid + "/hidraw/hidraw" + std::to_string(device.hidrawNumber);
    return paths;
}

gboolean RunOnTheRealFile(UMockdevIoctlBase*, UMockdevIoctlClient* client, gpointer)
{
    int error = 0;
    GError* failure = nullptr;
    const int result = umockdev_ioctl_client_execute(client, &error, &failure);
    if (failure != nullptr) {
        g_clear_error(&failure);
        return FALSE;
    }
    umockdev_ioctl_client_complete(client, result, error);
    return TRUE;
}

} // namespace

HidTestbed::HidTestbed() : m_passThrough(umockdev_ioctl_base_new()), m_testbed(umockdev_testbed_new())
{
    g_signal_connect(m_passThrough.get(), "handle-ioctl", G_CALLBACK(RunOnTheRealFile), nullptr);
}

bool HidTestbed::PreloadActive()
{
    const char* preload = std::getenv("LD_PRELOAD");
    return preload != nullptr && std::string_view(preload).find("libumockdev-preload") != std::string_view::npos;
}

TestbedPaths HidTestbed::Add(const TestbedHidDevice& device, const std::string& nodeTarget,
                             const TestbedHidDescription& description)
{
    const unsigned vendorId = device.ids ? device.ids->vendorId : 0;
    const unsigned productId = device.ids ? device.ids->productId : 0;
    const std::string vendor = Hex4(vendorId, true);
    const std::string product = Hex4(productId, true);
    const DevicePaths paths = PathsOf(device, vendor, product);
    const std::string number = std::to_string(device.hidrawNumber);

    std::string text = "P: " + paths.usb +
                       "\nE: SUBSYSTEM=usb\nE: DEVTYPE=usb_device\nA: idVendor=" + Hex4(vendorId, false) +
                       "\nA: idProduct=" + Hex4(productId, false) + "\n\n";
    text += "P: " + paths.interface + "\nE: SUBSYSTEM=usb\nE: DEVTYPE=usb_interface\nA: bInterfaceClass=03\n\n";
    text += "P: " + paths.hid + "\nE: SUBSYSTEM=hid\n";
    if (device.ids)
        text += "E: HID_ID=0003:0000" + vendor + ":0000" + product + "\n";
    if (!description.name.empty())
        text += "E: HID_NAME=" + description.name + "\n";
    if (!description.reportDescriptor.empty())
        text += "H: report_descriptor=" + HexOf(description.reportDescriptor) + "\n";
    // A sibling of another subsystem, which a hidraw search must pass over.
    text += "\nP: " + paths.hid + "/input/input" + number + "\nE: SUBSYSTEM=input\n\n";
    // umockdev makes a node of its own for an "N:" line, in place of any
    // that is already there.
    const bool pointed = !nodeTarget.empty();
    if (pointed && !PointNodeAt(device.hidrawNumber, nodeTarget))
        return {};
    text += "P: " + paths.hidraw + (pointed ? "" : "\nN: hidraw" + number) +
            "\nE: SUBSYSTEM=hidraw\nE: MAJOR=" + std::to_string(HIDRAW_MAJOR) + "\nE: MINOR=" + number +
            "\nE: DEVNAME=hidraw" + number + "\n";

    GError* error = nullptr;
    if (!umockdev_testbed_add_from_string(m_testbed.get(), text.c_str(), &error)) {
        g_clear_error(&error);
        return {};
    }
    m_hidrawNumbers["/sys" + paths.hidraw] = device.hidrawNumber;
    return {"/sys" + paths.usb, "/sys" + paths.hidraw};
}

void HidTestbed::Uevent(const std::string& sysfsPath, const char* action)
{
    umockdev_testbed_uevent(m_testbed.get(), sysfsPath.c_str(), action);
}

void HidTestbed::Remove(const std::string& sysfsPath)
{
    const auto number = m_hidrawNumbers.find(sysfsPath);
    if (number == m_hidrawNumbers.end())
        return;
    const std::string hid = sysfsPath.substr(0, sysfsPath.rfind("/hidraw/"));
    const std::string interface = hid.substr(0, hid.rfind('/'));
    const std::string usb = interface.substr(0, interface.rfind('/'));
    // udev takes a folder without a uevent file for no device: the hidraw
    // device is then found without its hid parent, as the kernel leaves it.
    // umockdev describes the removal from the hidraw device's own folder, so
    // that one goes last.
    gchar* root = umockdev_testbed_get_root_dir(m_testbed.get());
    ::unlink((std::string(root) + hid + "/uevent").c_str());
    g_free(root);
    Uevent(sysfsPath, "remove");
    // The whole device goes, deepest first, so that its names are free for
    // the next one (umockdev will not make a link whose name is taken).
    for (const std::string& device :
         {sysfsPath, hid + "/input/input" + std::to_string(number->second), hid, interface, usb})
        umockdev_testbed_remove_device(m_testbed.get(), device.c_str());
    // The node's name is free for the next device too, which may be pointed
    // elsewhere; a node that was never pointed has no handler to detach.
    const std::string devnode = "/dev/hidraw" + std::to_string(number->second);
    GError* error = nullptr;
    if (!umockdev_testbed_detach_ioctl(m_testbed.get(), devnode.c_str(), &error))
        g_clear_error(&error);
    m_hidrawNumbers.erase(number);
}

int HidTestbed::LowestFreeHidrawNumber() const
{
    std::set<int> taken;
    for (const auto& [path, number] : m_hidrawNumbers)
        taken.insert(number);
    int number = 0;
    while (taken.contains(number))
        ++number;
    return number;
}

bool HidTestbed::PointNodeAt(int hidrawNumber, const std::string& target)
{
    // umockdev backs a node with a pty symlink, and answers its ioctls itself
    // unless a handler of ours is attached.
    const std::string devnode = "/dev/hidraw" + std::to_string(hidrawNumber);
    gchar* root = umockdev_testbed_get_root_dir(m_testbed.get());
    const std::string node = std::string(root) + devnode;
    g_free(root);
    g_mkdir_with_parents(node.substr(0, node.rfind('/')).c_str(), 0755);
    ::unlink(node.c_str());
    if (::symlink(target.c_str(), node.c_str()) != 0)
        return false;
    GError* error = nullptr;
    if (!umockdev_testbed_attach_ioctl(m_testbed.get(), devnode.c_str(), m_passThrough.get(), &error)) {
        g_clear_error(&error);
        return false;
    }
    return true;
}
