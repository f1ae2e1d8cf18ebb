#pragma once
// The gamepad as a USB device, made through configfs: its IDs, strings and
// one HID function with the gamepad's report descriptor. Binding it to a
// device controller of dummy_hcd plugs it into the machine's virtual bus,
// where the kernel's usbhid and hidraw take it up; unbinding pulls it out.
// Destroying it unbinds it and removes it from configfs. Failures throw
// std::runtime_error, naming the file.

#include <filesystem>
#include <string>

class UsbGadget {
public:
    // `name`: its folder under configfs; `controller`: the UDC it binds to.
    UsbGadget(const std::string& name, std::string controller);
    ~UsbGadget();
    UsbGadget(const UsbGadget&) = delete;
    UsbGadget& operator=(const UsbGadget&) = delete;

    void Bind();
    void Unbind();
    // The HID function's /dev/hidgN, there while the gadget is bound.
    std::string FunctionNode() const;

private:
    const std::filesystem::path m_root;
    const std::string m_controller;
    bool m_bound = false;
};
