#pragma once
// A whole update of a sample image against an emulated gamepad, as the
// benchmarks run it: set up first, then Run.

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>

#include "emulator/GamepadEmulator.h"
#include "platform/hid/emulated/EmulatedHidBackend.h"
#include "platform/sys/DebugOutput.h"
#include "update/FlashUpdate.h"
#include "update/GamepadChannel.h"

// A sample image in the temporary folder, removed with this object.
class SampleImageFile {
public:
    explicit SampleImageFile(std::uint32_t imageBytes);
    ~SampleImageFile();
    SampleImageFile(const SampleImageFile&) = delete;
    SampleImageFile& operator=(const SampleImageFile&) = delete;

    const std::filesystem::path& Path() const { return m_path; }

private:
    std::filesystem::path m_path;
};

class SimulatedUpdateRun {
public:
    SimulatedUpdateRun(const emulator::EmulatorSettings& settings, const std::filesystem::path& image,
                       update::UpdateProtocol::SleepFunction sleep);

    update::UpdateReport Run();
    const emulator::GamepadEmulator& Gamepad() const { return *m_gamepad; }

private:
    platform::hid::emulated::EmulatedHidBackend m_backend;
    std::shared_ptr<emulator::GamepadEmulator> m_gamepad;
    platform::sys::SilentDebugOutput m_debugOutput;
    update::GamepadChannel m_hid{m_backend, m_debugOutput};
    update::UpdateProtocol m_protocol;
    update::FirmwareFile m_image;
    update::zr_firmware_header m_header;
    update::UpdateObserver m_quiet;
    update::FlashUpdate m_update{m_protocol, m_quiet};
};
