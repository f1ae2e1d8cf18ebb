// korvan-make-icon: writes the app icon from the same drawing the windows
// use: a 256 × 256 PNG for the desktop's icon theme, or, for a name ending in
// .ico, the Windows program's icon with the sizes Windows shows (16, 32, 48
// and 256 pixels).

#include <array>
#include <cstdio>
#include <fstream>
#include <string_view>
#include <vector>

#include <QBuffer>
#include <QString>

#include "platform/ui/qt/AppIcon.h"
#include "res/IconFile.h"

namespace {

constexpr std::array ICO_SIZES{16, 32, 48, 256};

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

bool WritePng(const char* path)
{
    return platform::ui::qt::RenderAppIcon(256).save(QString::fromLocal8Bit(path), "PNG");
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: korvan-make-icon OUTPUT.png|OUTPUT.ico\n");
        return 2;
    }
    const bool written = std::string_view(argv[1]).ends_with(".ico") ? WriteIco(argv[1]) : WritePng(argv[1]);
    if (!written) {
        std::fprintf(stderr, "korvan-make-icon: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
