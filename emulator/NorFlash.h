#pragma once
// The gamepad's flash as NOR flash behaves: erasing sets bytes to 0xFF,
// programming can only clear bits. Content is held sparsely in pages so that
// emulating a large flash costs memory only for the pages actually programmed.

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace emulator {

class NorFlash {
public:
    static constexpr std::uint32_t PAGE_BYTES = 4096;

    // A new flash holds an "old firmware": a fixed pseudo-random pattern, so
    // that programming without erasing first visibly corrupts the data. Bytes
    // at weakCells read back with bit 0 flipped, whatever was programmed.
    explicit NorFlash(std::uint32_t size, std::vector<std::uint32_t> weakCells = {});

    std::uint32_t Size() const;
    // True when [offset, offset + length) lies inside the flash.
    bool Contains(std::uint32_t offset, std::uint32_t length) const;

    // Sets [offset, offset + length) to 0xFF; the part beyond the flash is ignored.
    void Erase(std::uint32_t offset, std::uint32_t length);
    // ANDs data into the flash at offset. False, with nothing programmed, when
    // the data would not fit inside the flash.
    bool Program(std::uint32_t offset, std::span<const std::uint8_t> data);
    // The bytes as they read back (weak cells included); the part beyond the
    // flash is cut off.
    std::vector<std::uint8_t> Read(std::uint32_t offset, std::uint32_t length) const;

    // Bytes of page content held in memory.
    std::size_t StoredBytes() const;

private:
    using PageBytes = std::array<std::uint8_t, PAGE_BYTES>;
    enum class PageState { OldFirmware, Erased, Programmed };
    struct Page {
        PageState state = PageState::OldFirmware;
        std::unique_ptr<PageBytes> bytes; // held only while Programmed
    };

    PageBytes& ProgrammablePage(std::uint32_t pageIndex);
    void ReadPage(std::uint32_t pageIndex, std::uint32_t from, std::span<std::uint8_t> out) const;

    std::uint32_t m_size;
    std::vector<std::uint32_t> m_weakCells;
    std::vector<Page> m_pages;
};

} // namespace emulator
