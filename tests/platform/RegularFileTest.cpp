/*
 * Checks that RegularFile opens regular files only, and that it reads them at a given offset. The
 * first test reads a five-byte temporary file, past its end and after closing too. The second goes
 * through a table of paths that must be refused, each with the problem expected and, where asked,
 * part of the system's message.
 */
#include <gtest/gtest.h>

#include <vector>

#include "NotRegularFiles.h"
#include "TempFile.h"
#include "platform/sys/RegularFile.h"

namespace {

using platform::sys::OpenProblem;
using platform::sys::RegularFile;

TEST(RegularFile, ReadsAtAnyOffsetAndShortAtTheEnd)
{
    TempFile file({1, 2, 3, 4, 5});
    RegularFile regular;
    ASSERT_TRUE(regular.Open(file.Path()).Opened());
    EXPECT_EQ(regular.Size(), 5u);
    std::uint8_t bytes[4] = {};
    // Four bytes are asked for at offset 3 of 5, so two come back, 4 and 5. An offset past the end
    // gives a count of 0.
    EXPECT_EQ(regular.ReadAt(3, bytes, 4), 2u);
    EXPECT_EQ(bytes[0], 4);
    EXPECT_EQ(regular.ReadAt(9, bytes, 4), 0u);
    regular.Close();
    EXPECT_FALSE(regular.IsOpen());
    EXPECT_FALSE(regular.ReadAt(0, bytes, 4));
}

TEST(RegularFile, RefusesAtOnceWhatIsNotARegularFileAndSaysWhy)
{
    struct Case {
        const char* what;
        std::filesystem::path path;
        OpenProblem problem;
        const char* reason; // part of the system's reason, or "" for none asked
    };
    // Creating the file and removing it again leaves a path where nothing is.
    TempFile missing({});
    std::filesystem::remove(missing.Path());
    std::vector<Case> cases = {
        {"a name that is not there", missing.Path(), OpenProblem::NotFound, ""},
        {"a folder", std::filesystem::temp_directory_path(), OpenProblem::Folder, ""},
    };
#ifdef _WIN32
    cases.push_back({"the null device", "NUL", OpenProblem::NotRegularFile, ""});
#else
    // These stay in scope until the loop below has tried their paths. Opening a FIFO to read
    // normally blocks until a writer comes, so a plain open would hang there.
    TempFile fifo({}), socket({}), loop({});
    BecomeFifo(fifo);
    const BoundSocket bound(socket);
    BecomeSymlinkLoop(loop);
    cases.insert(cases.end(),
                 {
                     {"a FIFO nobody writes to", fifo.Path(), OpenProblem::NotRegularFile, ""},
                     {"a socket", socket.Path(), OpenProblem::NotRegularFile, ""},
                     {"a device without end", "/dev/zero", OpenProblem::NotRegularFile, ""},
                     {"a device of random bytes", "/dev/urandom", OpenProblem::NotRegularFile, ""},
                     {"a symbolic link loop", loop.Path(), OpenProblem::Other, "Too many levels of symbolic links"},
                     {"a name too long", OverlongName(), OpenProblem::Other, "File name too long"},
                 });
#endif
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RegularFile file;
        const auto result = file.Open(c.path);
        EXPECT_EQ(result.problem, c.problem);
        // Searching for "" succeeds at position 0, so a case without a reason accepts whatever the
        // system says.
        EXPECT_NE(result.systemReason.find(c.reason), std::string::npos) << result.systemReason;
        EXPECT_FALSE(file.IsOpen());
    }
}

} // namespace
