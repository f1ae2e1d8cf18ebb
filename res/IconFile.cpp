/*
 * Builds the container front to back in memory: a 6-byte directory, a 16-byte entry for each
 * picture, then the PNG bytes. The entries carry offsets worked out before the pictures are
 * appended, so both loops must go through the pictures in the same order.
 */
#include "res/IconFile.h"

namespace res {

namespace {

constexpr std::size_t DIRECTORY_BYTES = 6;
constexpr std::size_t ENTRY_BYTES = 16;

// Low byte first: 0x1234 goes out as 34 12. Bits above the lowest 16 are dropped.
void PutLe16(std::vector<std::uint8_t>& out, std::uint32_t value)
{
    out.push_back(static_cast<std::uint8_t>(value));
    out.push_back(static_cast<std::uint8_t>(value >> 8));
}

void PutLe32(std::vector<std::uint8_t>& out, std::uint32_t value)
{
    PutLe16(out, value & 0xFFFF);
    PutLe16(out, value >> 16);
}

} // namespace

std::vector<std::uint8_t> IconFile(std::span<const IconPicture> pictures)
{
    std::vector<std::uint8_t> file;
    PutLe16(file, 0); // reserved
    PutLe16(file, 1); // an icon, not a cursor
    PutLe16(file, static_cast<std::uint32_t>(pictures.size()));
    // The pictures start behind the last entry: with two of them the first lies at 6 + 16 * 2 =
    // 38, the second at 38 plus the first one's PNG size.
    std::size_t offset = DIRECTORY_BYTES + ENTRY_BYTES * pictures.size();
    for (const IconPicture& picture : pictures) {
        // 256 does not fit the byte: it is written as 0.
        const auto side = static_cast<std::uint8_t>(picture.size == 256 ? 0 : picture.size);
        file.push_back(side);
        file.push_back(side);
        file.push_back(0); // no palette
        file.push_back(0); // reserved
        PutLe16(file, 1);  // colour planes
        PutLe16(file, 32); // bits per pixel
        PutLe32(file, static_cast<std::uint32_t>(picture.png.size()));
        PutLe32(file, static_cast<std::uint32_t>(offset));
        offset += picture.png.size();
    }
    for (const IconPicture& picture : pictures)
        file.insert(file.end(), picture.png.begin(), picture.png.end());
    return file;
}

} // namespace res
