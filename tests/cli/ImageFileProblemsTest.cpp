/*
 * Gathers names that cannot be read as an image file, with the message each should give, and runs
 * info and a simulated update on every one. Both commands have to end with the same status and
 * reason. The set differs by platform, and the temporary files behind it stay in scope until the
 * last command has run.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CommandRunner.h"
#include "NotRegularFiles.h"
#include "TempFile.h"

namespace cli {
namespace {

// info and update refuse a name that is no image file at once, with the
// reason; neither waits on a FIFO nor reads a device without end.
TEST(ImageFileProblems, AreRefusedAtOnceWithTheirReason)
{
    struct Case {
        std::string name;
        std::string says;
    };
    // Creating a temporary file and removing it again yields a path that is well formed but leads
    // nowhere.
    TempFile missing({});
    std::filesystem::remove(missing.Path());
    const std::string folder = std::filesystem::temp_directory_path().string();
    std::vector<Case> cases = {
        {missing.Path().string(), missing.Path().string() + " does not exist."},
        {folder, folder + " is a folder, not a firmware image."},
    };
#ifdef _WIN32
    cases.push_back({"NUL", "NUL is not a regular file but a device, pipe or socket"});
#else
    TempFile fifo({}), socket({}), loop({});
    BecomeFifo(fifo);
    // Has a name so that it lasts to the end of the test; an unnamed object would be destroyed at
    // the end of its statement.
    const BoundSocket bound(socket);
    BecomeSymlinkLoop(loop);
    // No file is made under this name, since the system itself refuses names of such a length.
    const std::string overlong = OverlongName().string();
    for (const std::string& device :
         {fifo.Path().string(), socket.Path().string(), std::string("/dev/zero"), std::string("/dev/urandom")})
        cases.push_back({device, device + " is not a regular file but a device, pipe or socket"});
    // Here the path lookup itself fails, so the expected reason ends in the system's own error
    // text instead of a description of the file's kind.
    cases.insert(cases.end(), {
                                  {loop.Path().string(),
                                   "Cannot open " + loop.Path().string() + ": Too many levels of symbolic links."},
                                  {overlong, "Cannot open " + overlong + ": File name too long."},
                              });
#endif
    for (const Case& c : cases) {
        SCOPED_TRACE(c.says);
        for (const std::vector<std::string>& arguments :
             {std::vector<std::string>{"info", c.name}, {"update", c.name, "--simulate"}}) {
            const CommandRun run = RunKorvanFlash(arguments);
            EXPECT_EQ(run.status, ExitStatus::FileUnreadable);
            EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
        }
    }
}

} // namespace
} // namespace cli
