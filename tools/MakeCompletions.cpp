// korvan-make-completions: writes korvan-flash's completion script for one
// shell, made from the program's command declarations.

#include <cstdio>
#include <fstream>
#include <string_view>

#include "cli/completion/CompletionScripts.h"

// Returns 2 for a wrong argument count or an unknown shell name, and 1 when the output stream
// reports a failure.
int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: korvan-make-completions bash|zsh|fish OUTPUT\n");
        return 2;
    }
    const std::string_view shell = argv[1];
    std::string script;
    if (shell == "bash")
        script = cli::completion::BashCompletionScript();
    else if (shell == "zsh")
        script = cli::completion::ZshCompletionScript();
    else if (shell == "fish")
        script = cli::completion::FishCompletionScript();
    else {
        std::fprintf(stderr, "korvan-make-completions: no completion for the shell %s\n", argv[1]);
        return 2;
    }
    // Opened only once the script exists, so a rejected shell name leaves a file already at this
    // path untouched. Binary mode keeps the line endings as generated.
    std::ofstream out(argv[2], std::ios::binary);
    out << script;
    // Catches a failed open as well, since the insertion above leaves such a stream failed.
    if (!out) {
        std::fprintf(stderr, "korvan-make-completions: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
