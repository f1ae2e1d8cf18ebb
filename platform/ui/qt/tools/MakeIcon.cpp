// korvan-make-icon: writes the app icon as a 256 × 256 PNG for the desktop's
// icon theme, from the same drawing the windows use.

#include <cstdio>

#include <QString>

#include "platform/ui/qt/AppIcon.h"

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: korvan-make-icon OUTPUT.png\n");
        return 2;
    }
    if (!platform::ui::qt::RenderAppIcon(256).save(QString::fromLocal8Bit(argv[1]), "PNG")) {
        std::fprintf(stderr, "korvan-make-icon: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
