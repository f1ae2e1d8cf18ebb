#pragma once
// A C stream that closes itself when its owner goes. A caller that must know
// whether the close (the last flush) worked closes it itself:
// std::fclose(file.release()).

#include <cstdio>
#include <memory>

namespace platform::sys {

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using OwnedFile = std::unique_ptr<std::FILE, FileCloser>;

} // namespace platform::sys
