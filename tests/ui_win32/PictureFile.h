#pragma once
// A screenshot read back from its PNG file, as plain pixels, and a part of
// one written to a PNG file of its own.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

struct Picture {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels; // 0xRRGGBB, row by row from the top

    bool Contains(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height; }
    std::uint32_t At(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

// Nothing when the file cannot be read as a picture.
std::optional<Picture> ReadPicture(const std::filesystem::path& file);

// The part of `picture` from (left, top), `width` by `height` pixels, cut
// to the picture.
Picture Cropped(const Picture& picture, int left, int top, int width, int height);

// False when the picture could not be written as a PNG file.
bool WritePicture(const Picture& picture, const std::filesystem::path& file);
