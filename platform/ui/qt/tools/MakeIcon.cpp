// korvan-make-icon: writes the app icon from the same drawing the windows
// use: a square PNG of the size asked for, for the desktop's icon theme, or,
// for a name ending in .ico, the Windows program's icon with the sizes Windows
// shows (16, 32, 48 and 256 pixels).

#include <array>
#include <charconv>
#include <cstdio>
#include <fstream>
#include <optional>
#include <string_view>
#include <system_error>
#include <vector>

#include <QBuffer>
#include <QString>

#include "platform/ui/qt/AppIcon.h"
#include "res/IconFile.h"

namespace {

constexpr std::array ICO_SIZES{16, 32, 48, 256};
constexpr int LARGEST_PNG_SIZE = 1024;

std::vector<std::uint8_t> EncodePng(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return {bytes.begin(), bytes.end()};
}

bool WriteIco(const char* path)
{
    std::vector<res::IconPicture> pictures;
    for (const int size : ICO_SIZES)
        pictures.push_back({size, EncodePng(platform::ui::qt::RenderAppIcon(size))});
    const std::vector<std::uint8_t> file = res::IconFile(pictures);
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
    return static_cast<bool>(out);
}

bool WritePng(const char* path, int size)
{
    return platform::ui::qt::RenderAppIcon(size).save(QString::fromLocal8Bit(path), "PNG");
}

std::optional<int> ParsePngSize(std::string_view text)
{
    int size = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), size);
    if (error != std::errc() || end != text.data() + text.size() || size < 1 || size > LARGEST_PNG_SIZE)
        return std::nullopt;
    return size;
}

int Usage()
{
    std::fprintf(stderr, "usage: korvan-make-icon OUTPUT.png SIZE | OUTPUT.ico\n");
    return 2;
}

int Finish(bool written, const char* path)
{
    if (written)
        return 0;
    std::fprintf(stderr, "korvan-make-icon: cannot write %s\n", path);
    return 1;
}

} // namespace

int main(int argc, char** argv)
{
    const bool ico = argc > 1 && std::string_view(argv[1]).ends_with(".ico");
    if (ico && argc == 2)
        return Finish(WriteIco(argv[1]), argv[1]);
    if (!ico && argc == 3) {
        if (const std::optional<int> size = ParsePngSize(argv[2]))
            return Finish(WritePng(argv[1], *size), argv[1]);
    }
    return Usage();
}
