/*
 * Builds an emulated gamepad, finds and opens it and reads the image's header once, all in the
 * constructor, so that Run does nothing but the update. The sample image is a file written on
 * construction and deleted on destruction.
 */
#include "SimulatedUpdateRun.h"

#include <fstream>
#include <string>

#include <unistd.h>

#include "emulator/PlugGamepad.h"
#include "update/SampleImage.h"

SampleImageFile::SampleImageFile(std::uint32_t imageBytes)
    : m_path(std::filesystem::temp_directory_path() /
             ("korvan-bench-" + std::to_string(::getpid()) + "-" + std::to_string(imageBytes) + ".dat"))
{
    const auto bytes = update::MakeSampleImage({.imageBytes = imageBytes});
    // The stream is a temporary, so the file is flushed and closed when this statement ends.
    std::ofstream(m_path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

SampleImageFile::~SampleImageFile()
{
    std::error_code ignored;
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::filesystem::remove(m_path, ignored);
}

SimulatedUpdateRun::SimulatedUpdateRun(const emulator::EmulatorSettings& settings, const std::filesystem::path& image,
                                       update::UpdateProtocol::SleepFunction sleep)
    : m_gamepad(emulator::PlugGamepad(m_backend, settings)), m_protocol(m_hid, std::move(sleep))
{
    // The search relies on the initialiser list having plugged the gamepad into m_backend already.
    m_hid.Find();
    m_hid.Open();
    m_image.Open(image);
    std::array<std::uint8_t, update::FIRMWARE_HEADER_SIZE> header{};
    update::ReadAt(m_image, 0, header.data(), header.size());
    m_header = update::zr_firmware_header::Parse(header);
}

update::UpdateReport SimulatedUpdateRun::Run()
{
    return m_update.Run(m_image, m_header);
}
