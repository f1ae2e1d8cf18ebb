/*
 * Keeps the content of an emulated NOR flash page by page, holding real bytes only for pages in
 * the Programmed state. Program and a partial Erase go through ProgrammablePage, which first fills
 * a page's storage with what ReadPage gives for it, while erasing a whole page drops the storage
 * again. Read collects its bytes through ReadPage and applies the weak cells last, so stored bytes
 * never contain the flips. There is no locking here, so threads sharing a flash must serialize
 * their calls.
 */
#include "emulator/NorFlash.h"

#include <algorithm>

namespace emulator {

namespace {

constexpr std::uint8_t ERASED_BYTE = 0xFF;

// A hash of the offset rather than a generator's stream, so any byte of a
// never-touched page can be read without materializing the page.
std::uint8_t OldFirmwareByte(std::uint32_t offset)
{
    // Must depend on the offset alone: a page's pattern is computed anew for each read and once
    // more when the page gets storage, and the results have to agree. The unsigned products wrap,
    // which is well defined.
    std::uint32_t x = offset * 0x9E3779B1u;
    x ^= x >> 16;
    x *= 0x85EBCA6Bu;
    x ^= x >> 13;
    return static_cast<std::uint8_t>(x >> 24);
}

bool IsAllErased(std::span<const std::uint8_t> data)
{
    return std::all_of(data.begin(), data.end(), [](std::uint8_t byte) { return byte == ERASED_BYTE; });
}

} // namespace

// The page count rounds up: 10000 bytes give 3 pages, the last with 1808 bytes in use. The sum is
// 64-bit because a size near 4 GiB would wrap in 32.
NorFlash::NorFlash(std::uint32_t size, std::vector<std::uint32_t> weakCells)
    : m_size(size), m_weakCells(std::move(weakCells)),
      m_pages(static_cast<std::size_t>((static_cast<std::uint64_t>(size) + PAGE_BYTES - 1) / PAGE_BYTES))
{
}

std::uint32_t NorFlash::Size() const
{
    return m_size;
}

bool NorFlash::Contains(std::uint32_t offset, std::uint32_t length) const
{
    // Subtracting instead of adding offset and length avoids a wrap, and the first test keeps the
    // subtraction from going below zero. An empty range at the very end counts as inside.
    return offset <= m_size && length <= m_size - offset;
}

void NorFlash::Erase(std::uint32_t offset, std::uint32_t length)
{
    // In 32 bits, 0xFFFFF000 + 0x2000 would wrap to 0x1000 and erase nothing. An offset past the
    // flash leaves the loop without a pass.
    const std::uint64_t end = std::min<std::uint64_t>(static_cast<std::uint64_t>(offset) + length, m_size);
    for (std::uint64_t at = offset; at < end;) {
        const auto pageIndex = static_cast<std::uint32_t>(at / PAGE_BYTES);
        const std::uint64_t pageStart = static_cast<std::uint64_t>(pageIndex) * PAGE_BYTES;
        // Clipped to the flash, so erasing a short last page up to its end counts as a whole-page
        // erase.
        const std::uint64_t pageEnd = std::min<std::uint64_t>(pageStart + PAGE_BYTES, m_size);
        const std::uint64_t stop = std::min(end, pageEnd);
        Page& page = m_pages[pageIndex];
        if (at == pageStart && stop == pageEnd) {
            page.state = PageState::Erased;
            page.bytes.reset();
        } else if (page.state != PageState::Erased) {
            // Storage is needed because the bytes outside the range must keep their content. The
            // page then stays Programmed, even if every byte ends up 0xFF.
            PageBytes& bytes = ProgrammablePage(pageIndex);
            std::fill(bytes.begin() + static_cast<std::ptrdiff_t>(at - pageStart),
                      bytes.begin() + static_cast<std::ptrdiff_t>(stop - pageStart), ERASED_BYTE);
        }
        at = stop;
    }
}

bool NorFlash::Program(std::uint32_t offset, std::span<const std::uint8_t> data)
{
    // The size is compared before the cast, since a length of 4 GiB would be cut to 0 and pass
    // Contains.
    if (data.size() > m_size || !Contains(offset, static_cast<std::uint32_t>(data.size())))
        return false;
    while (!data.empty()) {
        const std::uint32_t pageIndex = offset / PAGE_BYTES;
        const std::uint32_t inPage = offset % PAGE_BYTES;
        // Ten bytes at offset 4090 split into 6 for page 0 and 4 for page 1.
        const std::size_t count = std::min<std::size_t>(data.size(), PAGE_BYTES - inPage);
        const std::span<const std::uint8_t> chunk = data.first(count);
        // ANDing 0xFF changes nothing; skipping it keeps erased pages unstored.
        if (!IsAllErased(chunk)) {
            PageBytes& bytes = ProgrammablePage(pageIndex);
            for (std::size_t i = 0; i < count; ++i)
                bytes[inPage + i] &= chunk[i];
        }
        data = data.subspan(count);
        offset += static_cast<std::uint32_t>(count);
    }
    return true;
}

std::vector<std::uint8_t> NorFlash::Read(std::uint32_t offset, std::uint32_t length) const
{
    if (offset >= m_size)
        return {};
    const std::uint32_t end = offset + std::min(length, m_size - offset);
    std::vector<std::uint8_t> out(end - offset);
    for (std::uint32_t at = offset; at < end;) {
        const std::uint32_t inPage = at % PAGE_BYTES;
        const std::uint32_t count = std::min(end - at, PAGE_BYTES - inPage);
        ReadPage(at / PAGE_BYTES, inPage, std::span(out).subspan(at - offset, count));
        at += count;
    }
    // A cell listed twice flips twice and reads back unchanged.
    for (std::uint32_t cell : m_weakCells) {
        if (cell >= offset && cell < end)
            out[cell - offset] ^= 0x01;
    }
    return out;
}

std::size_t NorFlash::StoredBytes() const
{
    const auto programmed = std::count_if(m_pages.begin(), m_pages.end(),
                                          [](const Page& page) { return page.state == PageState::Programmed; });
    return static_cast<std::size_t>(programmed) * PAGE_BYTES;
}

NorFlash::PageBytes& NorFlash::ProgrammablePage(std::uint32_t pageIndex)
{
    Page& page = m_pages[pageIndex];
    if (page.state != PageState::Programmed) {
        auto bytes = std::make_unique<PageBytes>();
        // ReadPage goes by the page's state, so the state may change only after this copy; set
        // earlier, it would send ReadPage to bytes that do not exist yet.
        ReadPage(pageIndex, 0, *bytes);
        page.bytes = std::move(bytes);
        page.state = PageState::Programmed;
    }
    return *page.bytes;
}

// Raw page content, weak cells not applied.
void NorFlash::ReadPage(std::uint32_t pageIndex, std::uint32_t from, std::span<std::uint8_t> out) const
{
    const Page& page = m_pages[pageIndex];
    switch (page.state) {
    case PageState::OldFirmware: {
        const std::uint32_t base = pageIndex * PAGE_BYTES + from;
        for (std::size_t i = 0; i < out.size(); ++i)
            out[i] = OldFirmwareByte(base + static_cast<std::uint32_t>(i));
        break;
    }
    case PageState::Erased:
        std::fill(out.begin(), out.end(), ERASED_BYTE);
        break;
    case PageState::Programmed:
        std::copy_n(page.bytes->begin() + from, out.size(), out.begin());
        break;
    }
}

} // namespace emulator
