/*
 * Checks how a GamepadChannel finds, selects, opens, reads and writes a gamepad, with emulated
 * interfaces in place of hardware. The search tests plug interfaces into a backend and build a
 * channel over it, while the transfer tests take a ScriptedChannel, which can send at once and
 * whose device answers from a script. Find or Select settles on a path, and a later Open uses that
 * path without searching again. Failures come back in a ChannelStatus that names the problem and
 * the path. Some tests put two channels side by side, because buffers, model flag and hold belong
 * to one channel each.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "Recorders.h"
#include "ScriptedChannel.h"

namespace update {
namespace {

using platform::hid::DeviceIds;
using platform::hid::emulated::EmulatedHidBackend;
using platform::hid::emulated::VirtualInterface;

constexpr DeviceIds GAMEPAD_IDS{TARGET_VENDOR_ID, TARGET_PRODUCT_ID};
constexpr DeviceIds MOUSE_IDS{0x046D, 0xC077};

// Sets both flags of the interface from the one argument, so it refuses or accepts as a whole. A
// test that needs the two to differ has to write the braces out itself.
VirtualInterface Interface(std::string path, DeviceIds ids, bool opens = true)
{
    return {std::move(path), ids, opens, opens, nullptr};
}

TEST(GamepadChannels, EachChannelKeepsItsOwnOutputTail)
{
    ScriptedChannel first;
    ScriptedChannel second;
    // On the wire a report ID comes first, so 49 payload bytes fill indexes 1 to 49 and 17 bytes
    // fill 1 to 17. Index 49 therefore belongs to the longer payload alone.
    std::uint8_t longer[49];
    std::fill(std::begin(longer), std::end(longer), 0xAB);
    const std::uint8_t shorter[17] = {};
    ASSERT_TRUE(first.hid.Send(longer));
    ASSERT_TRUE(second.hid.Send(shorter));
    // The order of sends matters: this short one comes after the long one on the same channel, so
    // index 49 must still hold 0xAB from the first send.
    ASSERT_TRUE(first.hid.Send(shorter));

    const auto secondWire = second.device->Written().back();
    EXPECT_TRUE(std::all_of(secondWire.begin(), secondWire.end(), [](std::uint8_t b) { return b == 0; }))
        << "nothing the first channel wrote reaches the second's tail";
    EXPECT_EQ(first.device->Written().back()[49], 0xAB) << "the first channel's own tail carries over";
    EXPECT_EQ(first.hid.OutReport()[49], 0xAB);
}

TEST(GamepadChannels, EachChannelReadsIntoItsOwnReplyBuffer)
{
    ScriptedChannel first;
    ScriptedChannel second;
    platform::hid::ReportBuffer reply{};
    // Receive hands over a report without its leading byte, so what the device puts at index 2 is
    // read at index 1.
    reply[2] = 0x05;
    first.device->ScriptNextReplies({reply});
    // The scripted reply goes out in answer to a send, so something has to be sent before there is
    // anything to read. An empty payload is enough.
    ASSERT_TRUE(first.hid.Send({}));
    ASSERT_EQ(first.hid.Receive(first.hid.InReport()), ReportRead::Report);
    EXPECT_EQ(first.hid.InReport()[1], 0x05);
    EXPECT_EQ(second.hid.InReport(), ReportData{});
}

TEST(GamepadChannels, FindingTheGamepadSetsOnlyThatChannelsModelFlag)
{
    ScriptedChannel found;
    // With nothing plugged in, the search ends in NotFound. The flag set for the other channel
    // would show up here if the two shared it.
    EmulatedHidBackend empty;
    platform::sys::SilentDebugOutput debugOutput;
    GamepadChannel searching(empty, debugOutput);
    EXPECT_TRUE(found.hid.IsTargetModel());
    EXPECT_EQ(searching.Find().problem, ChannelProblem::NotFound);
    EXPECT_FALSE(searching.IsTargetModel());
}

TEST(GamepadChannels, ASearchOpensNoInterfaceTheSystemListsWithOtherIds)
{
    EmulatedHidBackend backend;
    for (int other = 0; other < 3; ++other)
        backend.Plug(Interface("mouse-" + std::to_string(other), MOUSE_IDS));
    // Plugged last, so a search that opened candidates in turn would have opened the three mice
    // before reaching the gamepad.
    backend.Plug(Interface("pad", GAMEPAD_IDS));
    backend.WaitForDeliveries();
    platform::sys::SilentDebugOutput debugOutput;
    GamepadChannel hid(backend, debugOutput);

    const ChannelStatus found = hid.Find();
    EXPECT_TRUE(found.Ok());
    EXPECT_EQ(found.path, "pad");
    EXPECT_EQ(backend.OpenCount("mouse-0") + backend.OpenCount("mouse-1") + backend.OpenCount("mouse-2"), 0);
    EXPECT_EQ(SurveyGamepads(backend).size(), 1u);
    EXPECT_EQ(backend.OpenCount("mouse-0"), 0) << "nor does a survey";
}

// A backend whose interfaces the system lists without IDs, and whose one
// refusal is not about permission.
class UnlistedIdsBackend final : public platform::hid::HidBackend {
public:
    // Keeps a reference to the inner backend, which must outlive this one.
    explicit UnlistedIdsBackend(EmulatedHidBackend& inner) : m_inner(inner) {}

    std::vector<platform::hid::InterfaceInfo> ListInterfaces() override
    {
        // Clears the IDs before adding the busy entry, so that entry keeps its own. The search can
        // then tell that the busy interface is a gamepad although it cannot open it.
        auto interfaces = m_inner.ListInterfaces();
        for (auto& candidate : interfaces)
            candidate.knownIds.reset();
        interfaces.push_back({"busy", GAMEPAD_IDS});
        return interfaces;
    }
    platform::hid::OpenResult Open(const std::string& path, platform::hid::Access access) override
    {
        // The refusal is made up here and does not reach the inner backend. Other paths are passed
        // on, which is why the inner OpenCount still counts them.
        if (path == "busy")
            return {nullptr, platform::hid::OpenError::Other, "Device or resource busy"};
        return m_inner.Open(path, access);
    }
    platform::hid::ClaimResult Claim(const std::string& path) override { return m_inner.Claim(path); }
    std::unique_ptr<platform::hid::DeviceNotification> Subscribe(platform::hid::DeviceEventTarget& target) override
    {
        return m_inner.Subscribe(target);
    }

private:
    EmulatedHidBackend& m_inner;
};

TEST(GamepadChannels, ASearchOpensInterfacesListedWithoutIdsAndSaysWhyItFoundNoGamepad)
{
    EmulatedHidBackend inner;
    inner.Plug(Interface("mouse", MOUSE_IDS));
    inner.WaitForDeliveries();
    UnlistedIdsBackend backend(inner);
    platform::sys::SilentDebugOutput debugOutput;
    GamepadChannel hid(backend, debugOutput);

    // The mouse opens, but its handle shows the wrong IDs; the busy interface has the right IDs
    // but refuses. The search reports that refusal instead of NotFound, since a gamepad is there
    // and the reason helps more.
    const ChannelStatus status = hid.Find();
    EXPECT_EQ(inner.OpenCount("mouse"), 1) << "without listed IDs, only the open handle tells";
    EXPECT_EQ(status.problem, ChannelProblem::Other);
    EXPECT_EQ(status.path, "busy");
    EXPECT_EQ(status.systemReason, "Device or resource busy");
    EXPECT_EQ(hid.DevicePath(), "") << "a failed search keeps the last gamepad's path";
}

TEST(GamepadChannels, FindingSelectingAndOpeningSayWhichGamepadAndWhy)
{
    // One row holds the interfaces to plug in, in order, and the outcome expected from a search or
    // from selecting a path. The path is the expected one in failures too, where it names the
    // interface that was at fault.
    struct Case {
        const char* name;
        std::vector<VirtualInterface> present;
        const char* select; // nullptr: a search
        ChannelProblem problem;
        const char* path;
    };
    // A refusal counts only if no other gamepad opens. With "locked" and "pad" present the result
    // is None with "pad"; with "locked" alone it is NoPermission with "locked". Selecting does not
    // look further: the mouse's path gives NotTheGamepad, while a search past the same mouse gives
    // NotFound.
    const std::vector<Case> cases = {
        {"nothing present", {}, nullptr, ChannelProblem::NotFound, ""},
        {"only other devices", {Interface("mouse", MOUSE_IDS)}, nullptr, ChannelProblem::NotFound, ""},
        {"the gamepad refuses, a second one opens",
         {Interface("locked", GAMEPAD_IDS, false), Interface("pad", GAMEPAD_IDS)},
         nullptr,
         ChannelProblem::None,
         "pad"},
        {"the only gamepad refuses",
         {Interface("locked", GAMEPAD_IDS, false)},
         nullptr,
         ChannelProblem::NoPermission,
         "locked"},
        {"a path with the gamepad", {Interface("pad", GAMEPAD_IDS)}, "pad", ChannelProblem::None, "pad"},
        {"a path with another device",
         {Interface("mouse", MOUSE_IDS)},
         "mouse",
         ChannelProblem::NotTheGamepad,
         "mouse"},
        {"a path that refuses",
         {Interface("locked", GAMEPAD_IDS, false)},
         "locked",
         ChannelProblem::NoPermission,
         "locked"},
        {"a path with nothing", {}, "gone", ChannelProblem::NotFound, "gone"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new backend and channel for each row, so that neither devices nor a remembered path
        // carry over to the next.
        EmulatedHidBackend backend;
        for (const VirtualInterface& device : c.present)
            backend.Plug(device);
        backend.WaitForDeliveries();
        platform::sys::SilentDebugOutput debugOutput;
        GamepadChannel hid(backend, debugOutput);

        const ChannelStatus status = c.select ? hid.Select(c.select) : hid.Find();
        EXPECT_EQ(status.problem, c.problem);
        EXPECT_EQ(status.path, c.path);
        if (c.problem == ChannelProblem::NoPermission) {
            EXPECT_EQ(status.systemReason, "Permission denied") << "the system's own words";
        }
        // The channel takes over a path only on success. A selected path that failed is named in
        // the status but leaves DevicePath empty here.
        EXPECT_EQ(hid.DevicePath(), status.Ok() ? c.path : "");
    }
}

TEST(GamepadChannels, OpeningSaysWhyTheGamepadCouldNotBeOpened)
{
    EmulatedHidBackend backend;
    backend.Plug({"pad", GAMEPAD_IDS, true, true, nullptr});
    backend.WaitForDeliveries();
    platform::sys::SilentDebugOutput debugOutput;
    GamepadChannel hid(backend, debugOutput);
    // Open goes to the path remembered from this search, so the search has to succeed first.
    ASSERT_TRUE(hid.Find().Ok());
    backend.Unplug("pad");
    // The gamepad comes back at the same path with only the second flag off. That alone must make
    // Open fail, and with the permission problem, not NotFound.
    backend.Plug({"pad", GAMEPAD_IDS, true, false, nullptr});
    backend.WaitForDeliveries();

    const ChannelStatus refused = hid.Open();
    EXPECT_EQ(refused.problem, ChannelProblem::NoPermission);
    EXPECT_EQ(refused.path, "pad");
    EXPECT_FALSE(hid.IsWriteOpen());

    backend.Unplug("pad");
    backend.WaitForDeliveries();
    // With the device gone the same remembered path gives NotFound, so the earlier refusal is not
    // repeated from memory.
    EXPECT_EQ(hid.Open().problem, ChannelProblem::NotFound);
}

TEST(GamepadChannels, AnOpenChannelHoldsItsGamepadAgainstEveryOtherUntilItClosesOrTheGamepadGoes)
{
    EmulatedHidBackend backend;
    backend.Plug({"pad", GAMEPAD_IDS, true, true, nullptr});
    backend.WaitForDeliveries();
    platform::sys::SilentDebugOutput debugOutput;
    GamepadChannel first(backend, debugOutput);
    // Both channels share one backend, which is where they meet over the same path.
    GamepadChannel second(backend, debugOutput);
    ASSERT_TRUE(first.Find().Ok());
    ASSERT_TRUE(second.Find().Ok()) << "a search goes on beside an open channel";
    ASSERT_TRUE(first.Open().Ok());
    EXPECT_TRUE(first.Open().Ok()) << "opening again lets go of its own hold first";

    const ChannelStatus refused = second.Open();
    EXPECT_EQ(refused.problem, ChannelProblem::Busy);
    EXPECT_EQ(refused.path, "pad");
    // Tells a gamepad held by another channel from other failures. It is cleared again by the
    // successful Open further down.
    EXPECT_TRUE(second.WasHeldElsewhere());
    EXPECT_FALSE(second.IsWriteOpen());
    EXPECT_TRUE(first.IsWriteOpen()) << "the holder is untouched";

    first.Close();
    EXPECT_TRUE(second.Open().Ok());
    EXPECT_FALSE(second.WasHeldElsewhere());

    // A gamepad plugged in again is a new device, held by nobody.
    backend.Unplug("pad");
    backend.Plug({"pad", GAMEPAD_IDS, true, true, nullptr});
    backend.WaitForDeliveries();
    // The second channel has not closed, yet its hold does not count against the new device,
    // although the path is the same.
    EXPECT_TRUE(first.Open().Ok());
}

TEST(GamepadChannels, ReadingSaysReportTimeOutOrGone)
{
    ScriptedChannel channel;
    std::array<std::uint8_t, 2> destination{0xEE, 0xEE};
    // Keeps the read that finds nothing short. A test that forgets this waits for the channel's
    // usual timeout.
    channel.hid.SetReadTimeout(5);
    EXPECT_EQ(channel.hid.Receive(destination), ReportRead::TimedOut);
    EXPECT_EQ(destination[0], 0xEE) << "nothing came, nothing is handed over";

    channel.backend.Unplug(ScriptedChannel::PATH);
    channel.backend.WaitForDeliveries();
    // The same read that timed out before must now say Gone, so that callers can stop at once
    // instead of waiting for a device that has left.
    EXPECT_EQ(channel.hid.Receive(destination), ReportRead::Gone);
    EXPECT_FALSE(channel.hid.Send(destination));

    EmulatedHidBackend empty;
    platform::sys::SilentDebugOutput debugOutput;
    GamepadChannel unopened(empty, debugOutput);
    EXPECT_EQ(unopened.Receive(destination), ReportRead::Gone) << "a channel never opened has no gamepad";
}

TEST(GamepadChannels, OfInterfacesWithTheGamepadsIdsTheSearchTakesTheOneWhoseReportsAreTheProtocols)
{
    // A gamepad that shows a consumer-control collection before the one the
    // updater speaks to, each as an interface of its own.
    EmulatedHidBackend backend;
    const platform::hid::DeviceIds ids{TARGET_VENDOR_ID, TARGET_PRODUCT_ID};
    // The lengths are input first, then output: 3 bytes in and none out. The protocol's reports
    // are 65 bytes each way, a 64-byte frame behind the report ID.
    backend.Plug({"test/col01", ids, true, true, nullptr, platform::hid::ReportLengths{3, 0}});
    backend.Plug({"test/col02", ids, true, true, nullptr, platform::hid::ReportLengths{65, 65}});
    // Records the lines because a successful search does not report skipped interfaces in its
    // status; the debug output is where this test finds them.
    RecordingDebugOutput debugOutput;
    GamepadChannel hid(backend, debugOutput);

    const ChannelStatus found = hid.Find();
    EXPECT_TRUE(found.Ok());
    EXPECT_EQ(found.path, "test/col02");
    const auto lines = debugOutput.Lines();
    EXPECT_NE(std::find(lines.begin(), lines.end(),
                        "skipped test/col01: its reports are 3 bytes in and 0 out, not 65\n"),
              lines.end());

    // Naming the path does not get round the length check. The status carries the same reason as
    // the debug line, without the path and the line end.
    const ChannelStatus selected = hid.Select("test/col01");
    EXPECT_EQ(selected.problem, ChannelProblem::NotTheGamepad);
    EXPECT_EQ(selected.mismatch, "its reports are 3 bytes in and 0 out, not 65");
}

TEST(GamepadChannels, DiscardingInputDropsWhatIsQueuedAndNothingThatComesLater)
{
    ScriptedChannel channel;
    channel.hid.SetReadTimeout(5);
    std::array<std::uint8_t, 2> destination{};
    // One send brings both answers, so the discard has to empty the queue and not just take one
    // report off it.
    channel.device->ScriptNextReplies({AnswerTo(CMD_DEVICE_INFO), AnswerTo(CMD_FLASH_LAYOUT)});
    ASSERT_TRUE(channel.hid.Send(destination));
    channel.hid.DiscardInput();
    EXPECT_EQ(channel.hid.Receive(destination), ReportRead::TimedOut);

    // Scripted after the discard. Reading it shows that discarding is a single act and does not go
    // on swallowing input.
    channel.device->ScriptNextReplies({AnswerTo(CMD_REGION_CRC)});
    ASSERT_TRUE(channel.hid.Send(destination));
    ASSERT_EQ(channel.hid.Receive(channel.hid.InReport()), ReportRead::Report);
    EXPECT_TRUE(IsReplyTo(channel.hid.InReport(), CMD_REGION_CRC));
}

} // namespace
} // namespace update
