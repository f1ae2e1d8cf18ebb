#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "CommandRunner.h"
#include "NotRegularFiles.h"
#include "TempFile.h"
#include "update/SampleImage.h"

namespace cli {
namespace {

std::vector<std::uint8_t> Contents(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A name in the temporary folder that nothing has yet; removed at the end.
struct FreeName {
    FreeName() { std::filesystem::remove(file.Path()); }
    TempFile file{{}};
};

// A name in a folder that does not exist: a free name of this run's own.
std::filesystem::path InMissingFolder(const char* name)
{
    const FreeName folder;
    return folder.file.Path() / name;
}

TEST(SampleCommand, WritesTheSameBytesAsTheSampleImageInBlocks)
{
    FreeName target;
    const std::string name = target.file.Path().string();
    // Past a block boundary, not a whole number of blocks.
    const CommandRun run = RunKorvanFlash({"sample", name, "--size", "1000001", "--model", "0x1C42"});
    EXPECT_EQ(run.status, ExitStatus::Success) << run.err;
    EXPECT_EQ(run.out, "Wrote " + name + ": a synthetic 1000001-byte image for --simulate.\n");
    EXPECT_EQ(Contents(target.file.Path()), update::MakeSampleImage({.imageBytes = 1'000'001, .pid = 0x1C42}));
}

TEST(SampleCommand, KeepsAnExistingFileUnlessForced)
{
    const std::vector<std::uint8_t> precious{1, 2, 3};
    TempFile existing(precious);
    const std::string name = existing.Path().string();
    const CommandRun kept = RunKorvanFlash({"sample", name, "--size", "1K"});
    EXPECT_EQ(kept.status, ExitStatus::CannotWrite);
    EXPECT_EQ(kept.err, "korvan-flash: " + name + " already exists; add --force to overwrite it.\n");
    EXPECT_EQ(Contents(existing.Path()), precious);

    const CommandRun forced = RunKorvanFlash({"sample", name, "--size", "1K", "--force"});
    EXPECT_EQ(forced.status, ExitStatus::Success) << forced.err;
    EXPECT_EQ(Contents(existing.Path()), update::MakeSampleImage({.imageBytes = 1024, .pid = 0x1C41}));
}

TEST(SampleCommand, AFileThatCannotBeWrittenEndsWithTheSystemsReason)
{
    const std::string name = InMissingFolder("fw.dat").string();
    const CommandRun run = RunKorvanFlash({"sample", name});
    EXPECT_EQ(run.status, ExitStatus::CannotWrite);
    EXPECT_EQ(run.err, "korvan-flash: Cannot write " + name + ": No such file or directory.\n");
    EXPECT_EQ(run.out, "");
}

#ifndef _WIN32
TEST(SampleCommand, NeverWritesIntoWhatIsNotARegularFileEvenWhenForced)
{
    TempFile fifo({});
    BecomeFifo(fifo); // writing would wait for a reader
    const CommandRun run = RunKorvanFlash({"sample", fifo.Path().string(), "--force"});
    EXPECT_EQ(run.status, ExitStatus::CannotWrite);
    EXPECT_NE(run.err.find("is not a regular file; it is not overwritten."), std::string::npos) << run.err;
}
#endif

TEST(TraceFile, ThatCannotBeWrittenIsNoUsageErrorAndSaysWhy)
{
    TempFile image(update::MakeSampleImage({.imageBytes = 4096}));
    const std::string trace = InMissingFolder("trace.txt").string();
    const CommandRun run = RunKorvanFlash({"update", image.Path().string(), "--simulate", "--trace", trace});
    EXPECT_EQ(run.status, ExitStatus::CannotWrite);
    EXPECT_EQ(run.err, "korvan-flash: Cannot write the transcript file " + trace + ": No such file or directory.\n");
}

TEST(TraceFile, ThatIsTheImageItselfIsRefusedBeforeAnythingIsWritten)
{
    const std::vector<std::uint8_t> bytes = update::MakeSampleImage({.imageBytes = 4096});
    TempFile image(bytes);
    const std::filesystem::path folder = image.Path().parent_path();
    std::vector<std::string> names{image.Path().string(),
                                   (folder / ".." / folder.filename() / image.Path().filename()).string()};
    // Where the system makes symlinks (not Wine), one more name.
    const std::filesystem::path link = image.Path().string() + ".link";
    std::error_code noSymlinks;
    std::filesystem::create_symlink(image.Path(), link, noSymlinks);
    if (!noSymlinks)
        names.push_back(link.string());
    for (const std::string& trace : names) {
        SCOPED_TRACE(trace);
        const CommandRun run = RunKorvanFlash({"update", image.Path().string(), "--simulate", "--trace", trace});
        EXPECT_EQ(run.status, ExitStatus::Usage);
        EXPECT_EQ(run.err, "korvan-flash: --trace " + trace + " is the image " + image.Path().string() +
                               " itself: the transcript would overwrite it. Name another file.\n"
                               "Run 'korvan-flash update --help' for usage.\n");
        EXPECT_EQ(Contents(image.Path()), bytes);
    }
    std::filesystem::remove(link, noSymlinks);
}

#ifndef _WIN32
TEST(TraceFile, ALineThatCannotBeWrittenIsToldAfterTheUpdateWhichGoesOn)
{
    TempFile image(update::MakeSampleImage({.imageBytes = 4096}));
    const CommandRun run = RunKorvanFlash({"update", image.Path().string(), "--simulate", "--trace", "/dev/full"});
    EXPECT_EQ(run.status, ExitStatus::CannotWrite);
    EXPECT_NE(run.out.find("Updated successfully."), std::string::npos) << run.out;
    EXPECT_EQ(run.err, "korvan-flash: Cannot write the transcript file /dev/full: No space left on device.\n");

    const CommandRun failed =
        RunKorvanFlash({"update", image.Path().string(), "--simulate=unplug=write@3", "--trace", "/dev/full"});
    EXPECT_EQ(failed.status, ExitStatus::DeviceFailed) << "the update's own failure counts first";
    EXPECT_NE(failed.err.find("Cannot write the transcript file /dev/full"), std::string::npos) << failed.err;
}
#endif

} // namespace
} // namespace cli
