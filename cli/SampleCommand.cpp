#include <cstdio>
#include <fstream>

#include "cli/Commands.h"
#include "emulator/SampleImage.h"
#include "platform/sys/Utf8Path.h"

ExitStatus RunSample(const Options& options, const Console& console)
{
    const auto bytes = emulator::MakeSampleImage({.imageBytes = options.sampleBytes, .pid = options.sampleModel});
    std::ofstream file(platform::sys::PathFromUtf8(options.file), std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    file.close();
    if (!file) {
        std::fprintf(console.err, "korvan-flash: cannot write %s.\n", options.file.c_str());
        return ExitStatus::FileUnreadable;
    }
    std::fprintf(console.out, "Wrote %s: a synthetic %u-byte image for --simulate.\n", options.file.c_str(),
                 static_cast<unsigned>(options.sampleBytes));
    return ExitStatus::Updated;
}
