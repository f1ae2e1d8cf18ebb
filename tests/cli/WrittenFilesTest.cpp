/*
 * Checks the files that the command writes: the image made by "sample" and the transcript that
 * "update" keeps with --trace. The tests run the command on real paths and compare the exit
 * status, the messages and the bytes left on disk. The two share their rules: an existing file is
 * replaced only with --force, while a link or a FIFO is refused even with it, and a refusal leaves
 * the old bytes alone. Device files such as /dev/null are a case of their own for the transcript.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "CommandRunner.h"
#include "NotRegularFiles.h"
#include "TempFile.h"
#include "update/SampleImage.h"

#ifndef _WIN32
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>
#endif

namespace cli {
namespace {

std::vector<std::uint8_t> Contents(const std::filesystem::path& path)
{
    // Binary mode keeps the bytes as they are on Windows. A file that cannot be opened gives an
    // empty vector, which differs from the bytes expected in these tests.
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A name in a folder that does not exist: a free name of this run's own.
std::filesystem::path InMissingFolder(const char* name)
{
    // Nothing creates the folder, so opening a file under this path for writing fails for want of
    // its parent.
    const FreeName folder;
    return folder.Path() / name;
}

TEST(SampleCommand, WritesTheSameBytesAsTheSampleImageInBlocks)
{
    FreeName target;
    const std::string name = target.Path().string();
    // Past a block boundary, not a whole number of blocks.
    const CommandRun run = RunKorvanFlash({"sample", name, "--size", "1000001", "--model", "0x1C42"});
    EXPECT_EQ(run.status, ExitStatus::Success) << run.err;
    EXPECT_EQ(run.out, "Wrote " + name + ": a synthetic 1000001-byte image for --simulate.\n");
    // The model differs from 0x1C41, which the next test expects without --model, so an ignored
    // option would show here.
    EXPECT_EQ(Contents(target.Path()), update::MakeSampleImage({.imageBytes = 1'000'001, .pid = 0x1C42}));
}

TEST(SampleCommand, KeepsAnExistingFileUnlessForced)
{
    const std::vector<std::uint8_t> precious{1, 2, 3};
    TempFile existing(precious);
    const std::string name = existing.Path().string();
    const CommandRun kept = RunKorvanFlash({"sample", name, "--size", "1K"});
    EXPECT_EQ(kept.status, ExitStatus::CannotWrite);
    EXPECT_EQ(kept.err, "korvan-flash: " + name + " already exists; add --force to overwrite it.\n");
    // A refused run must leave the old bytes alone, not just report an error.
    EXPECT_EQ(Contents(existing.Path()), precious);

    const CommandRun forced = RunKorvanFlash({"sample", name, "--size", "1K", "--force"});
    EXPECT_EQ(forced.status, ExitStatus::Success) << forced.err;
    // The 1024 new bytes are the whole file; the three old ones are neither kept nor added to.
    EXPECT_EQ(Contents(existing.Path()), update::MakeSampleImage({.imageBytes = 1024, .pid = 0x1C41}));
}

TEST(SampleCommand, AFileThatCannotBeWrittenEndsWithTheSystemsReason)
{
    const std::string name = InMissingFolder("fw.dat").string();
    const CommandRun run = RunKorvanFlash({"sample", name});
    EXPECT_EQ(run.status, ExitStatus::CannotWrite);
    // The system's own words for a missing folder.
#ifdef _WIN32
    const std::string reason = "Path not found";
#else
    const std::string reason = "No such file or directory";
#endif
    EXPECT_EQ(run.err, "korvan-flash: Cannot write " + name + ": " + reason + ".\n");
    EXPECT_EQ(run.out, "");
}

#ifndef _WIN32
TEST(SampleCommand, NeverWritesIntoWhatIsNotARegularFileEvenWhenForced)
{
    TempFile fifo({});
    BecomeFifo(fifo); // writing would wait for a reader
    // The kind of file has to be found out before it is opened for writing. With the wrong order
    // this test would hang rather than fail.
    const CommandRun run = RunKorvanFlash({"sample", fifo.Path().string(), "--force"});
    EXPECT_EQ(run.status, ExitStatus::CannotWrite);
    EXPECT_NE(run.err.find("is not a regular file; it is not overwritten."), std::string::npos) << run.err;
}

TEST(SampleCommand, NeverFollowsALinkAtItsNameEvenWhenForced)
{
    const std::vector<std::uint8_t> precious{1, 2, 3};
    TempFile target(precious);
    const std::string name = target.Path().string() + ".link";
    std::filesystem::create_symlink(target.Path(), name);
    const CommandRun run = RunKorvanFlash({"sample", name, "--size", "1K", "--force"});
    EXPECT_EQ(run.status, ExitStatus::CannotWrite);
    EXPECT_EQ(run.err, "korvan-flash: " + name + " is a symbolic link, which is not followed; name the file itself.\n");
    // The target is what a write through the link would have changed.
    EXPECT_EQ(Contents(target.Path()), precious);
    std::filesystem::remove(name);
}
#endif

TEST(TraceFile, ThatCannotBeWrittenIsNoUsageErrorAndSaysWhy)
{
    TempFile image(update::MakeSampleImage({.imageBytes = 4096}));
    const std::string trace = InMissingFolder("trace.txt").string();
    const CommandRun run = RunKorvanFlash({"update", image.Path().string(), "--simulate", "--trace", trace});
    EXPECT_EQ(run.status, ExitStatus::CannotWrite);
    // The part before the system's reason. On Windows the rest is checked by shape only: a final
    // full stop and a single line.
    const std::string told = "korvan-flash: Cannot write the transcript file " + trace + ": ";
#ifdef _WIN32
    // The system's own words, which Windows and Wine put differently.
    EXPECT_TRUE(run.err.starts_with(told) && run.err.ends_with(".\n") && run.err.find('\n') + 1 == run.err.size())
        << run.err;
#else
    EXPECT_EQ(run.err, told + "No such file or directory.\n");
#endif
}

TEST(TraceFile, ThatIsTheImageItselfIsRefusedBeforeAnythingIsWritten)
{
    const std::vector<std::uint8_t> bytes = update::MakeSampleImage({.imageBytes = 4096});
    TempFile image(bytes);
    const std::filesystem::path folder = image.Path().parent_path();
    // The image under its own name and under a roundabout one, such as /tmp/../tmp/name, which a
    // comparison of texts would take for another file.
    std::vector<std::string> names{image.Path().string(),
                                   (folder / ".." / folder.filename() / image.Path().filename()).string()};
    // Where the system makes symlinks (not Wine), one more name.
    const std::filesystem::path link = image.Path().string() + ".link";
    // With an error code the call does not throw where links cannot be made, and the third name is
    // simply not tried.
    std::error_code noSymlinks;
    std::filesystem::create_symlink(image.Path(), link, noSymlinks);
    if (!noSymlinks)
        names.push_back(link.string());
    for (const std::string& trace : names) {
        SCOPED_TRACE(trace);
        const CommandRun run = RunKorvanFlash({"update", image.Path().string(), "--simulate", "--trace", trace});
        EXPECT_EQ(run.status, ExitStatus::Usage);
        // The message repeats both names as they were given, not a resolved path.
        EXPECT_EQ(run.err, "korvan-flash: --trace " + trace + " is the image " + image.Path().string() +
                               " itself: the transcript would overwrite it. Name another file.\n"
                               "Run 'korvan-flash update --help' for usage.\n");
        EXPECT_EQ(Contents(image.Path()), bytes);
    }
    std::filesystem::remove(link, noSymlinks);
}

#ifndef _WIN32
// A name that must not take a transcript, made in place of a TempFile.
struct RefusedTraceName {
    const char* what;
    // Gets a file of three bytes and puts the case's kind of file at the same name.
    std::function<void(const TempFile&)> make;
    bool force;
    const char* refusal; // after "The transcript file NAME"
};

TEST(TraceFile, IsRefusedAtALinkAFifoAFolderOrAnExistingFileBeforeAnyGamepadIsLookedFor)
{
    // The ".target" name stays free, so a transcript written through the link would create it.
    const auto linkToFreeName = [](const TempFile& file) {
        std::filesystem::remove(file.Path());
        std::filesystem::create_symlink(file.Path().string() + ".target", file.Path());
    };
    // Moves the three bytes to ".target" and links to them, so there is something to lose behind
    // the link.
    const auto linkToFile = [](const TempFile& file) {
        std::filesystem::rename(file.Path(), file.Path().string() + ".target");
        std::filesystem::create_symlink(file.Path().string() + ".target", file.Path());
    };
    const auto folder = [](const TempFile& file) {
        std::filesystem::remove(file.Path());
        std::filesystem::create_directory(file.Path());
    };
    const char* const exists = " already exists; add --force to overwrite it.";
    const char* const link = " is a symbolic link, which is not followed; name the file itself.";
    const char* const notRegular = " is not a regular file; name a new file.";
    // The plain file is tried only without --force, because --force does let it be overwritten.
    // The other kinds are refused with --force too, so their messages do not offer it.
    const std::vector<RefusedTraceName> cases{
        {"an existing file", [](const TempFile&) {}, false, exists},
        {"a link to a free name", linkToFreeName, false, link},
        {"a link to a free name, forced", linkToFreeName, true, link},
        {"a link to a file, forced", linkToFile, true, link},
        {"a FIFO nobody reads", BecomeFifo, false, notRegular},
        {"a FIFO nobody reads, forced", BecomeFifo, true, notRegular},
        {"a folder, forced", folder, true, notRegular},
    };
    const std::vector<std::uint8_t> imageBytes = update::MakeSampleImage({.imageBytes = 4096});
    TempFile image(imageBytes);
    for (const RefusedTraceName& refused : cases) {
        SCOPED_TRACE(refused.what);
        const std::vector<std::uint8_t> precious{1, 2, 3};
        TempFile trace(precious);
        refused.make(trace);
        const std::string name = trace.Path().string();
        const std::string target = name + ".target";
        std::vector<std::string> arguments{"update", image.Path().string(), "--simulate", "--trace", name};
        if (refused.force)
            arguments.push_back("--force");
        const CommandRun run = RunKorvanFlash(arguments);
        EXPECT_EQ(run.status, ExitStatus::CannotWrite);
        EXPECT_EQ(run.out, "") << "no gamepad was looked for";
        EXPECT_EQ(run.err, "korvan-flash: The transcript file " + name + refused.refusal + "\n");
        // is_regular_file follows links, so this covers the plain file and the link to one. A FIFO
        // has to be left out, as reading it would wait for a writer.
        if (std::filesystem::is_regular_file(name)) {
            EXPECT_EQ(Contents(name), precious);
        }
        std::error_code noTarget;
        // Holds for the link to a file. Where the link led to a free name, a target made by the
        // run would be found here too, and would not hold the three bytes.
        if (std::filesystem::exists(target)) {
            EXPECT_EQ(Contents(target), precious) << "a link's target is never written";
        }
        std::filesystem::remove(target, noTarget);
        std::filesystem::remove(name, noTarget);
    }
}

TEST(TraceFile, ReplacesAnExistingFileWhenForcedAndTakesDevNull)
{
    TempFile image(update::MakeSampleImage({.imageBytes = 4096}));
    TempFile existing({'o', 'l', 'd'});
    for (const std::string& trace : {existing.Path().string(), std::string("/dev/null")}) {
        SCOPED_TRACE(trace);
        const CommandRun run =
            RunKorvanFlash({"update", image.Path().string(), "--simulate", "--trace", trace, "--force"});
        EXPECT_EQ(run.status, ExitStatus::Success) << run.err;
    }
    const std::vector<std::uint8_t> transcript = Contents(existing.Path());
    ASSERT_GT(transcript.size(), 3u);
    // Appending would have left "old" at the front. The size check above makes sure that there are
    // three bytes to take.
    EXPECT_NE(std::vector<std::uint8_t>(transcript.begin(), transcript.begin() + 3),
              std::vector<std::uint8_t>({'o', 'l', 'd'}));

    // /dev/null exists and is no regular file, yet it is taken even without --force.
    const CommandRun unforced = RunKorvanFlash({"update", image.Path().string(), "--simulate", "--trace", "/dev/null"});
    EXPECT_EQ(unforced.status, ExitStatus::Success) << "/dev/null has nothing to lose: " << unforced.err;
}

TEST(TraceFile, IsRefusedAtATerminalWhereItWouldTearTheOutput)
{
    // O_NOCTTY keeps this terminal from becoming the test process's controlling terminal.
    const int controller = ::posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(controller, 0);
    // The other end can be opened only after grantpt and unlockpt.
    ASSERT_EQ(::grantpt(controller), 0);
    ASSERT_EQ(::unlockpt(controller), 0);
    const std::string terminal = ::ptsname(controller);
    TempFile image(update::MakeSampleImage({.imageBytes = 4096}));
    // The controlling end stays open during the run, because the terminal's name goes away with
    // it.
    const CommandRun run =
        RunKorvanFlash({"update", image.Path().string(), "--simulate", "--trace", terminal, "--force"});
    ::close(controller);
    EXPECT_EQ(run.status, ExitStatus::CannotWrite);
    EXPECT_EQ(run.err, "korvan-flash: The transcript file " + terminal + " is not a regular file; name a new file.\n");
}
#endif

#ifndef _WIN32
TEST(TraceFile, ALineThatCannotBeWrittenIsToldAfterTheUpdateWhichGoesOn)
{
    TempFile image(update::MakeSampleImage({.imageBytes = 4096}));
    // /dev/full can be opened, but writing to it fails for lack of space, so the trouble comes
    // during the update and not before it.
    const CommandRun run = RunKorvanFlash({"update", image.Path().string(), "--simulate", "--trace", "/dev/full"});
    EXPECT_EQ(run.status, ExitStatus::CannotWrite);
    EXPECT_NE(run.out.find("Updated successfully."), std::string::npos) << run.out;
    // The whole of standard error is compared, so the failure must be told once, however many
    // lines were lost.
    EXPECT_EQ(run.err, "korvan-flash: Cannot write the transcript file /dev/full: No space left on device.\n");

    // Here both go wrong: the gamepad is unplugged at the third write. DeviceFailed wins as the
    // status, and the transcript's failure is still told.
    const CommandRun failed =
        RunKorvanFlash({"update", image.Path().string(), "--simulate=unplug=write@3", "--trace", "/dev/full"});
    EXPECT_EQ(failed.status, ExitStatus::DeviceFailed) << "the update's own failure counts first";
    EXPECT_NE(failed.err.find("Cannot write the transcript file /dev/full"), std::string::npos) << failed.err;
}
#endif

} // namespace
} // namespace cli
