// The handle over a message-mode named pipe, which keeps report boundaries as
// the HID class driver does: one WriteFile is one message, one ReadFile takes
// one. The test holds the device's end.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <numeric>
#include <string>
#include <thread>
#include <vector>

#include <windows.h>

#include "platform/hid/win32/HidInterfaceHandle.h"
#include "platform/sys/win32/UniqueHandle.h"

using platform::hid::ReadOutcome;
using platform::hid::REPORT_BYTES;
using platform::hid::ReportBuffer;
using platform::hid::win32::HidApi;
using platform::hid::win32::HidInterfaceHandle;
using platform::sys::win32::UniqueHandle;

namespace {

// The size of the pipe's buffers, and also the longest message DeviceReceives() can take.
constexpr DWORD PIPE_BUFFER_BYTES = 4096;
// For reads that are meant to time out, so it is spent in full.
constexpr std::uint32_t SHORT_WAIT_MS = 20;
// For reads that are meant to end by themselves; it bounds a hang.
constexpr std::uint32_t LONG_WAIT_MS = 30000;

// The process id and the test's name keep tests that run at the same time off each other's pipes.
// Widening char by char is enough, because test names are plain ASCII identifiers.
std::wstring PipeNameOfThisTest()
{
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    const std::string name = std::string(test->test_suite_name()) + "." + test->name();
    return L"\\\\.\\pipe\\korvan-hid-handle-" + std::to_wstring(::GetCurrentProcessId()) + L"-" +
           std::wstring(name.begin(), name.end());
}

// Connect() is a call of its own, not SetUp(), so a test wraps it in ASSERT_NO_FATAL_FAILURE: a
// failed ASSERT inside a helper leaves just that helper.
class PipedHandle : public ::testing::Test {
protected:
    // The device's end (synchronous) and the handle on the other end.
    void Connect()
    {
        const std::wstring name = PipeNameOfThisTest();
        device = UniqueHandle(::CreateNamedPipeW(name.c_str(), PIPE_ACCESS_DUPLEX,
                                                 PIPE_TYPE_MESSAGE | PIPE_READMODE_MESSAGE | PIPE_WAIT, 1,
                                                 PIPE_BUFFER_BYTES, PIPE_BUFFER_BYTES, 0, nullptr));
        ASSERT_TRUE(device.IsValid()) << ::GetLastError();
        // The instance just made accepts this open at once, so no ConnectNamedPipe is needed. The
        // handle's end is overlapped, which lets a read or write be given up after a time.
        UniqueHandle file(::CreateFileW(name.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                        FILE_FLAG_OVERLAPPED, nullptr));
        ASSERT_TRUE(file.IsValid()) << ::GetLastError();
        // The opening end of a pipe starts in byte mode, even on a message pipe. Without this, two
        // reports waiting in the pipe could come out of one read.
        DWORD readMode = PIPE_READMODE_MESSAGE;
        ASSERT_TRUE(::SetNamedPipeHandleState(file.Get(), &readMode, nullptr, nullptr)) << ::GetLastError();
        std::string failure;
        auto api = HidApi::Load(failure);
        ASSERT_TRUE(api) << failure;
        // Takes over the file, so from here on the device's end is the one the tests hold
        // directly.
        handle = std::make_unique<HidInterfaceHandle>(std::move(api), std::move(file));
    }

    void DeviceSends(const std::vector<std::uint8_t>& report)
    {
        DWORD written = 0;
        ASSERT_TRUE(::WriteFile(device.Get(), report.data(), static_cast<DWORD>(report.size()), &written, nullptr));
        ASSERT_EQ(written, report.size());
    }

    // Waits until a message comes. A failed read gives an empty vector, which differs from the
    // reports the tests expect.
    std::vector<std::uint8_t> DeviceReceives()
    {
        std::vector<std::uint8_t> message(PIPE_BUFFER_BYTES);
        DWORD read = 0;
        if (!::ReadFile(device.Get(), message.data(), static_cast<DWORD>(message.size()), &read, nullptr))
            return {};
        message.resize(read);
        return message;
    }

    UniqueHandle device;
    std::unique_ptr<HidInterfaceHandle> handle;
};

// The bytes count up from 0, so a shifted, cut or reordered report does not compare equal. The
// first byte, the report id, is 0.
std::vector<std::uint8_t> NumberedReport()
{
    std::vector<std::uint8_t> report(REPORT_BYTES);
    std::iota(report.begin(), report.end(), std::uint8_t{0});
    return report;
}

// Gives a buffer whose old contents can be recognised, to show what a read has changed or left
// alone.
ReportBuffer Filled(std::uint8_t value)
{
    ReportBuffer buffer;
    buffer.fill(value);
    return buffer;
}

} // namespace

TEST_F(PipedHandle, ReadsAReportAsItCameReportIdFirst)
{
    ASSERT_NO_FATAL_FAILURE(Connect());
    ASSERT_NO_FATAL_FAILURE(DeviceSends(NumberedReport()));
    ReportBuffer report{};
    ASSERT_EQ(handle->Read(report, LONG_WAIT_MS), ReadOutcome::Report);
    EXPECT_TRUE(std::equal(report.begin(), report.end(), NumberedReport().begin()));
}

TEST_F(PipedHandle, LeavesZerosAfterAShorterReport)
{
    ASSERT_NO_FATAL_FAILURE(Connect());
    ASSERT_NO_FATAL_FAILURE(DeviceSends({7, 8, 9}));
    // Filled beforehand, so that the zeros expected after 7, 8, 9 must have been written by the
    // read.
    ReportBuffer report = Filled(0xEE);
    ASSERT_EQ(handle->Read(report, LONG_WAIT_MS), ReadOutcome::Report);
    ReportBuffer expected{};
    expected[0] = 7;
    expected[1] = 8;
    expected[2] = 9;
    EXPECT_EQ(report, expected);
}

// A caller may keep the last report in its buffer across a timeout.
TEST_F(PipedHandle, TimesOutWithoutTouchingTheBufferWhenNoReportComes)
{
    ASSERT_NO_FATAL_FAILURE(Connect());
    ReportBuffer report = Filled(0xEE);
    EXPECT_EQ(handle->Read(report, SHORT_WAIT_MS), ReadOutcome::TimedOut);
    EXPECT_EQ(report, Filled(0xEE));
}

// The report must go to the second read and not be lost to the first, which had already given up.
TEST_F(PipedHandle, ReadsAReportThatComesAfterATimedOutRead)
{
    ASSERT_NO_FATAL_FAILURE(Connect());
    ReportBuffer report{};
    ASSERT_EQ(handle->Read(report, SHORT_WAIT_MS), ReadOutcome::TimedOut);
    ASSERT_NO_FATAL_FAILURE(DeviceSends(NumberedReport()));
    ASSERT_EQ(handle->Read(report, LONG_WAIT_MS), ReadOutcome::Report);
    EXPECT_TRUE(std::equal(report.begin(), report.end(), NumberedReport().begin()));
}

// Both messages are in the pipe before the first read, so a read that took more than one would
// show here.
TEST_F(PipedHandle, ReadsReportsOneAtATimeInTheOrderTheyCame)
{
    ASSERT_NO_FATAL_FAILURE(Connect());
    ASSERT_NO_FATAL_FAILURE(DeviceSends({0, 1}));
    ASSERT_NO_FATAL_FAILURE(DeviceSends({0, 2}));
    ReportBuffer first{};
    ReportBuffer second{};
    ASSERT_EQ(handle->Read(first, LONG_WAIT_MS), ReadOutcome::Report);
    ASSERT_EQ(handle->Read(second, LONG_WAIT_MS), ReadOutcome::Report);
    EXPECT_EQ(first[1], 1);
    EXPECT_EQ(second[1], 2);
}

TEST_F(PipedHandle, FailsToReadOnceTheDeviceIsGone)
{
    ASSERT_NO_FATAL_FAILURE(Connect());
    // Closes the pipe's one server end, which breaks the connection.
    device.Reset();
    ReportBuffer report = Filled(0xEE);
    // The long wait makes the difference plain: the read must fail, not time out.
    EXPECT_EQ(handle->Read(report, LONG_WAIT_MS), ReadOutcome::Failed);
    EXPECT_EQ(report, Filled(0xEE));
}

TEST_F(PipedHandle, AWaitingReadFailsWhenTheDeviceGoes)
{
    ASSERT_NO_FATAL_FAILURE(Connect());
    // Whether the device goes before or while the read waits, the read fails.
    std::thread unplug([this] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        device.Reset();
    });
    ReportBuffer report{};
    // An EXPECT and not an ASSERT, because leaving the test before join() would destroy a running
    // thread and end the process.
    EXPECT_EQ(handle->Read(report, LONG_WAIT_MS), ReadOutcome::Failed);
    unplug.join();
}

TEST_F(PipedHandle, WritesOneWholeReport)
{
    ASSERT_NO_FATAL_FAILURE(Connect());
    ASSERT_TRUE(handle->Write(NumberedReport()));
    EXPECT_EQ(DeviceReceives(), NumberedReport());
}

// The handle neither pads a short report nor refuses it: three bytes go in and one message of
// three bytes comes out.
TEST_F(PipedHandle, WritesReportsOfOtherLengthsAsGiven)
{
    ASSERT_NO_FATAL_FAILURE(Connect());
    const std::vector<std::uint8_t> report{5, 1, 2};
    ASSERT_TRUE(handle->Write(report));
    EXPECT_EQ(DeviceReceives(), report);
}

TEST_F(PipedHandle, FailsToWriteOnceTheDeviceIsGone)
{
    ASSERT_NO_FATAL_FAILURE(Connect());
    device.Reset();
    EXPECT_FALSE(handle->Write(NumberedReport()));
}

TEST_F(PipedHandle, AWriteTheDeviceDoesNotTakeFailsOnceItsBoundHasPassed)
{
    ASSERT_NO_FATAL_FAILURE(Connect());
    // The device never reads: once the pipe's buffer is full, a write waits
    // for it as a HID write waits for a device that takes no more reports.
    const std::size_t enoughToFillTheBuffer = 2 * PIPE_BUFFER_BYTES / REPORT_BYTES + 2;
    // The limit is twice what the buffer holds, plus two. Were a report 64 bytes long, it would be
    // 2 * 4096 / 64 + 2 = 130 writes. It keeps the loop finite if writes never fail.
    std::size_t written = 0;
    while (written < enoughToFillTheBuffer && handle->Write(NumberedReport()))
        ++written;
    EXPECT_LT(written, enoughToFillTheBuffer) << "every write was taken";
    // The buffer is still full, so the next write has to run into its bound as well.
    EXPECT_FALSE(handle->Write(NumberedReport())) << "a later write";
    // The first message must come out whole, undisturbed by the writes that were given up.
    EXPECT_EQ(DeviceReceives(), NumberedReport()) << "what was taken before";
}

// A pipe does not answer HID queries, so the ids are absent rather than zero.
TEST_F(PipedHandle, HasNoIdsWhenItIsNoHidInterface)
{
    ASSERT_NO_FATAL_FAILURE(Connect());
    EXPECT_EQ(handle->Ids(), std::nullopt);
}
