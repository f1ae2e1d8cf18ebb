// korvan-make-rc: writes the resource script of dialog template 102, for
// windres to compile into korvan-update.exe.

#include <cstdio>
#include <fstream>

#include "res/DialogTemplate.h"
#include "res/ResourceScript.h"

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: korvan-make-rc OUTPUT.rc\n");
        return 2;
    }
    const std::string script = res::ResourceScript(res::UpdateDialogTemplate());
    std::ofstream out(argv[1], std::ios::binary);
    out << script;
    if (!out) {
        std::fprintf(stderr, "korvan-make-rc: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
