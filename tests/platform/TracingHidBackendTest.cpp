/*
 * Checks the transcript that TracingHidBackend writes while it passes calls on to the backend it
 * wraps. The fixture puts a scripted device on an emulated bus and opens it through the tracing
 * backend; the tests exchange reports over that handle and read the file back through a separate
 * stream. Opening already writes a line, so each test starts with one.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>

#include "ScriptedDevice.h"
#include "TempFile.h"
#include "platform/hid/TracingHidBackend.h"
#include "platform/hid/emulated/EmulatedHidBackend.h"
#include "platform/sys/OwnedFile.h"

namespace {

using namespace platform::hid;

// What another reader of the file sees now: the writer's buffer does not count.
std::string FileContent(const TempFile& file)
{
    std::ifstream in(file.Path(), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::size_t LineCount(const std::string& text)
{
    return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
}

// A scripted gamepad behind a tracing backend, its transcript in a file.
class TracedGamepad : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The two lengths differ, so a mix-up of input and output would show.
        backend.Plug(emulated::VirtualInterface{"pad", {0x4E51, 0x0B73}, true, true, device, ReportLengths{65, 9}});
        ASSERT_TRUE(transcript);
        handle = tracing.Open("pad", Access::ReadWrite).handle;
        ASSERT_TRUE(handle);
    }

    // The order of the members matters: tracing is built from the backend and the transcript, and
    // the handle comes from tracing. Destruction runs in reverse, so the handle goes first and
    // what it relies on goes later; the transcript is closed before its temporary file goes.
    emulated::EmulatedHidBackend backend;
    std::shared_ptr<ScriptedDevice> device = std::make_shared<ScriptedDevice>();
    TempFile transcriptFile{{}};
    const platform::sys::OwnedFile transcript{std::fopen(transcriptFile.Path().string().c_str(), "w")};
    TracingHidBackend tracing{backend, transcript.get()};
    std::unique_ptr<HidHandle> handle;
};

TEST_F(TracedGamepad, EveryLineIsInTheFileAsSoonAsItsExchangeHappened)
{
    std::string content = FileContent(transcriptFile);
    EXPECT_EQ(LineCount(content), 1u);
    EXPECT_NE(content.find("open read-write pad"), std::string::npos) << content;

    for (std::size_t exchange = 1; exchange <= 3; ++exchange) {
        SCOPED_TRACE(exchange);
        device->ScriptNextReplies({AnswerTo(7)});
        ASSERT_TRUE(handle->Write(ReportBuffer{}));
        content = FileContent(transcriptFile);
        // One line for the opening and two for each finished exchange: the first write makes 2
        // lines and its answer 3, the second write 4 and its answer 5.
        EXPECT_EQ(LineCount(content), 2 * exchange) << "the command is there before its answer is read";
        EXPECT_EQ(content.back(), '\n') << "whole lines only";

        ReportBuffer answer{};
        ASSERT_EQ(handle->Read(answer, 100), ReadOutcome::Report);
        content = FileContent(transcriptFile);
        EXPECT_EQ(LineCount(content), 2 * exchange + 1);
        EXPECT_EQ(content.back(), '\n') << "whole lines only";
    }
}

TEST_F(TracedGamepad, DiscardedReportsAreCountedOnALineOfTheirOwnAndNothingDiscardedLeavesNoLine)
{
    // Both answers are left unread, so the first discard finds two and the second none. The
    // transcript then has three lines: the opening, the write and one discard.
    device->ScriptNextReplies({AnswerTo(7), AnswerTo(7)});
    ASSERT_TRUE(handle->Write(ReportBuffer{}));
    EXPECT_EQ(handle->DiscardInput(), 2u);
    EXPECT_EQ(handle->DiscardInput(), 0u);
    const std::string content = FileContent(transcriptFile);
    EXPECT_EQ(LineCount(content), 3u) << content;
    EXPECT_NE(content.find(" in 2 unread discarded"), std::string::npos) << content;
}

TEST_F(TracedGamepad, TellsTheReportLengthsOfTheInterfaceItTraces)
{
    EXPECT_EQ(handle->Lengths(), (ReportLengths{65, 9}));
}

} // namespace
