// Output that cannot be written (a closed pipe, a full disk) never stops an
// update nor changes its exit status.

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "CommandRunner.h"
#include "TempFile.h"
#include "emulator/SampleImage.h"

namespace cli {
namespace {

TEST(UpdateCommandOutputErrors, AnUpdateWhoseOutputFailsRunsToItsEndWithItsOwnStatus)
{
    TempFile image(emulator::MakeSampleImage({.imageBytes = 16 * 1024}));
    TempFile unwritable({});
    struct Case {
        std::vector<std::string> arguments;
        ExitStatus status;
    };
    const std::string file = image.Path().string();
    const Case cases[] = {
        {{"update", file, "--simulate"}, ExitStatus::Updated},
        {{"update", file, "--simulate=unplug=write@5", "--json"}, ExitStatus::DeviceFailed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments[2]);
        struct Closer {
            void operator()(std::FILE* file) const { std::fclose(file); }
        };
        // Opened for reading only: every write to it fails.
        const std::unique_ptr<std::FILE, Closer> failing(std::fopen(unwritable.Path().string().c_str(), "r"));
        ASSERT_TRUE(failing);
        const Console console{failing.get(), failing.get(), false};
        EXPECT_EQ(RunCommandLine(c.arguments, console), c.status);
    }
}

} // namespace
} // namespace cli
