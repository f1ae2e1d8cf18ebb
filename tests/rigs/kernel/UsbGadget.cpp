/*
 * Builds a USB gadget with one HID function out of configfs folders and attribute files, and takes
 * it apart again. The constructor creates the whole tree and links the function into the
 * configuration, but the device reaches the bus only when Bind writes the controller's name to the
 * UDC attribute. FunctionNode is asked for after that, to find the device node to serve. m_bound
 * records whether the destructor still has to release the controller before it removes the tree.
 */
#include "UsbGadget.h"

#include <cstdio>
#include <fstream>
#include <span>
#include <stdexcept>

#include <unistd.h>

#include "GamepadReportDescriptor.h"
#include "update/GamepadIds.h"

namespace {

namespace fs = std::filesystem;

constexpr char CONFIGFS_GADGETS[] = "/sys/kernel/config/usb_gadget";
constexpr char STRINGS[] = "strings/0x409"; // US English
constexpr char CONFIG[] = "configs/c.1";
constexpr char FUNCTION[] = "functions/hid.gamepad";

std::string Hex(unsigned value)
{
    // Room for 0x, four digits and the terminator, as in 0x0200; the USB IDs and versions written
    // here are 16-bit values.
    char text[8];
    std::snprintf(text, sizeof text, "0x%04x", value);
    return text;
}

// configfs takes an attribute in one write.
void WriteAttribute(const fs::path& path, std::span<const char> bytes)
{
    std::ofstream file(path, std::ios::binary);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // The stream buffers, so the kernel may see the bytes, and refuse them, only at the close;
    // checking earlier would miss that.
    file.close();
    if (!file)
        throw std::runtime_error("cannot write " + path.string());
}

void WriteAttribute(const fs::path& path, const std::string& text)
{
    WriteAttribute(path, std::span<const char>(text.data(), text.size()));
}

void MakeFolder(const fs::path& path)
{
    std::error_code error;
    // Makes a single level, so parents come first. A folder that is there already is no error.
    fs::create_directory(path, error);
    if (error)
        throw std::runtime_error("cannot make " + path.string() + ": " + error.message());
}

// configfs folders go with rmdir, their attributes with them.
void RemoveFolder(const fs::path& path)
{
    ::rmdir(path.c_str());
}

} // namespace

UsbGadget::UsbGadget(const std::string& name, std::string controller)
    : m_root(fs::path(CONFIGFS_GADGETS) / name), m_controller(std::move(controller))
{
    MakeFolder(m_root);
    WriteAttribute(m_root / "idVendor", Hex(update::TARGET_VENDOR_ID));
    WriteAttribute(m_root / "idProduct", Hex(update::TARGET_PRODUCT_ID));
    WriteAttribute(m_root / "bcdUSB", Hex(0x0200));
    MakeFolder(m_root / STRINGS);
    // The hid device's HID_NAME reads "Korvan emulated gamepad", as the FUSE node's name.
    WriteAttribute(m_root / STRINGS / "manufacturer", std::string("Korvan"));
    WriteAttribute(m_root / STRINGS / "product", std::string("emulated gamepad"));
    WriteAttribute(m_root / STRINGS / "serialnumber", name);
    MakeFolder(m_root / CONFIG);
    MakeFolder(m_root / CONFIG / STRINGS);
    WriteAttribute(m_root / CONFIG / STRINGS / "configuration", std::string("update mode"));
    WriteAttribute(m_root / CONFIG / "MaxPower", std::string("100"));
    MakeFolder(m_root / FUNCTION);
    WriteAttribute(m_root / FUNCTION / "protocol", std::string("0"));
    WriteAttribute(m_root / FUNCTION / "subclass", std::string("0"));
    WriteAttribute(m_root / FUNCTION / "report_length", std::string("64"));
    const std::span<const std::uint8_t> descriptor = GamepadReportDescriptor();
    // Passed with its length, since a binary descriptor may hold zero bytes.
    WriteAttribute(m_root / FUNCTION / "report_desc",
                   std::span<const char>(reinterpret_cast<const char*>(descriptor.data()), descriptor.size()));
    std::error_code error;
    // Comes after the function's attributes, which f_hid refuses to change once the function is
    // linked.
    fs::create_symlink(m_root / FUNCTION, m_root / CONFIG / "hid.gamepad", error);
    if (error)
        throw std::runtime_error("cannot link the HID function into " + (m_root / CONFIG).string());
}

// Undoes the constructor from the inside out, since configfs does not remove a folder that is
// still linked or holds folders made in it: first the link, then the configuration and the
// function, the root last. Failures are passed over.
UsbGadget::~UsbGadget()
{
    if (m_bound)
        std::ofstream(m_root / "UDC") << '\n'; // no throwing here
    ::unlink((m_root / CONFIG / "hid.gamepad").c_str());
    RemoveFolder(m_root / CONFIG / STRINGS);
    RemoveFolder(m_root / CONFIG);
    RemoveFolder(m_root / FUNCTION);
    RemoveFolder(m_root / STRINGS);
    RemoveFolder(m_root);
}

void UsbGadget::Bind()
{
    WriteAttribute(m_root / "UDC", m_controller);
    // Reached only when the kernel took the name; a refused controller throws and leaves the
    // gadget unbound.
    m_bound = true;
}

void UsbGadget::Unbind()
{
    // A bare newline names no controller, which releases the current one; writing no bytes at all
    // would not reach the kernel. If this throws, m_bound stays true and the destructor tries
    // again.
    WriteAttribute(m_root / "UDC", std::string("\n"));
    m_bound = false;
}

std::string UsbGadget::FunctionNode() const
{
    // "MAJOR:MINOR"; the node is named after the minor.
    std::ifstream file(m_root / FUNCTION / "dev");
    std::string device;
    std::getline(file, device);
    // A line "236:0" gives /dev/hidg0. An attribute that cannot be read leaves the line without a
    // colon and ends in the throw below.
    const std::size_t colon = device.find(':');
    if (colon == std::string::npos)
        throw std::runtime_error("no device number in " + (m_root / FUNCTION / "dev").string());
    return "/dev/hidg" + device.substr(colon + 1);
}
