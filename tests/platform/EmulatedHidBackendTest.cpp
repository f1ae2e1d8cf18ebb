/*
 * Drives the emulated HID bus through plugging, opening, reading and writing, and compares the
 * events, reports and errors that come back with what each test set up. A write is what makes a
 * device model speak: its answer to the output report lands in the queues of the open readers.
 * Events and delayed effects may come after the call that caused them has returned, so tests first
 * call WaitForDeliveries, or wait on a WaitingEventTarget for a number of events. Reads use a
 * timeout of zero, so an absent answer shows as TimedOut and does not stall the run.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>

#include "Recorders.h"
#include "ScriptedDevice.h"
#include "WaitingEventTarget.h"
#include "platform/hid/emulated/EmulatedHidBackend.h"

namespace {

using namespace platform::hid;
using emulated::EmulatedHidBackend;
using emulated::VirtualInterface;

// Builds an interface that can be opened in each access mode the tests ask of it. Tests that look
// only at arrival, listing or opening leave the model null; those that exchange reports pass one
// to answer their writes.
VirtualInterface Pad(std::string path, std::shared_ptr<emulated::DeviceModel> model = nullptr)
{
    return VirtualInterface{std::move(path), {0x4E51, 0x0B73}, true, true, std::move(model)};
}

TEST(EmulatedHidBackend, PlugAndUnplugNotifyEachSubscriberInOrder)
{
    EmulatedHidBackend backend;
    RecordingEventTarget first, second;
    auto firstSubscription = backend.Subscribe(first);
    auto secondSubscription = backend.Subscribe(second);
    backend.Plug(Pad("a"));
    backend.Unplug("a");
    EXPECT_FALSE(backend.Unplug("a")) << "already gone";
    // Without this wait the comparison could see only part of the events.
    backend.WaitForDeliveries();
    // One plug and one unplug give two events each, four in all; the refused second unplug adds
    // none.
    const std::vector<std::uint16_t> expected{DEVICE_ARRIVAL, DEVICE_NODES_CHANGED, DEVICE_REMOVE_COMPLETE,
                                              DEVICE_NODES_CHANGED};
    EXPECT_EQ(first.Events(), expected);
    EXPECT_EQ(second.Events(), expected);

    // Only the first subscriber is left, so plugging "b" takes it from 4 events to 6 while the
    // second stays at 4.
    secondSubscription.reset();
    backend.Plug(Pad("b"));
    backend.WaitForDeliveries();
    EXPECT_EQ(first.Events().size(), 6u);
    EXPECT_EQ(second.Events().size(), 4u) << "no events after unsubscribing";
}

TEST(EmulatedHidBackend, ListsPresentInterfacesInPlugOrder)
{
    EmulatedHidBackend backend;
    backend.Plug(Pad("a"));
    // With both flags false the interface is still listed with its ids, but opening it read-write
    // is denied, which is a different error from that of a path nobody plugged.
    backend.Plug(VirtualInterface{"b", {1, 2}, false, false, nullptr});
    const auto list = backend.ListInterfaces();
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].path, "a");
    EXPECT_EQ(list[1].knownIds, (DeviceIds{1, 2}));
    EXPECT_EQ(backend.Open("b", Access::ReadWrite).error, OpenError::PermissionDenied);
    EXPECT_EQ(backend.Open("zzz", Access::ReadOnly).error, OpenError::NotFound);
}

TEST(EmulatedHidBackend, EachReaderGetsTheReportsThatCameAfterItOpened)
{
    EmulatedHidBackend backend;
    auto device = std::make_shared<ScriptedDevice>();
    backend.Plug(Pad("a", device));
    // The writer only provokes answers. Each one goes to the readers open at that moment: "early"
    // sees both, "late" opens between the two writes and sees the second alone.
    auto writer = backend.Open("a", Access::WriteOnly).handle;
    auto early = backend.Open("a", Access::ReadOnly).handle;
    // The reply has to be scripted before the write, since the write is what makes the device
    // answer.
    device->ScriptNextReplies({AnswerTo(1)});
    ASSERT_TRUE(writer->Write(ReportBuffer{}));
    auto late = backend.Open("a", Access::ReadOnly).handle;
    device->ScriptNextReplies({AnswerTo(2)});
    ASSERT_TRUE(writer->Write(ReportBuffer{}));

    ReportBuffer report{};
    ASSERT_EQ(early->Read(report, 0), ReadOutcome::Report);
    EXPECT_EQ(report, AnswerTo(1));
    ASSERT_EQ(early->Read(report, 0), ReadOutcome::Report);
    EXPECT_EQ(report, AnswerTo(2));
    ASSERT_EQ(late->Read(report, 0), ReadOutcome::Report);
    EXPECT_EQ(report, AnswerTo(2));
    EXPECT_EQ(late->Read(report, 0), ReadOutcome::TimedOut);
    EXPECT_FALSE(early->Write(ReportBuffer{})) << "a read-only handle cannot write";
}

TEST(EmulatedHidBackend, AReaderKeepsOnlyTheNewestReports)
{
    EmulatedHidBackend backend;
    auto device = std::make_shared<ScriptedDevice>();
    backend.Plug(Pad("a", device));
    auto handle = backend.Open("a", Access::ReadWrite).handle;
    // A hundred answers, numbered 0 to 99, pile up unread. The queue holds 64, so the oldest 36,
    // numbers 0 to 35, drop out and the first one left is 100 - 64 = 36.
    for (int i = 0; i < 100; ++i) {
        device->ScriptNextReplies({AnswerTo(static_cast<std::uint16_t>(i))});
        ASSERT_TRUE(handle->Write(ReportBuffer{}));
    }
    ReportBuffer report{};
    int count = 0;
    ReportBuffer first{};
    // The timeout of zero ends the loop as soon as the queue is empty.
    while (handle->Read(report, 0) == ReadOutcome::Report) {
        if (count++ == 0)
            first = report;
    }
    EXPECT_EQ(count, 64);
    EXPECT_EQ(first, AnswerTo(36));
}

// A model whose answer comes after a delay and which then leaves.
class SlowLeavingDevice final : public emulated::DeviceModel {
public:
    explicit SlowLeavingDevice(emulated::Duration delay) : m_delay(delay) {}
    emulated::WriteOutcome OnOutputReport(std::span<const std::uint8_t>) override
    {
        emulated::WriteOutcome outcome;
        // The answer and the departure get the same delay and so fall due together; the answer
        // must still go out first.
        outcome.replies.push_back({AnswerTo(7), m_delay});
        outcome.leaveAfter = m_delay;
        return outcome;
    }

private:
    emulated::Duration m_delay;
};

TEST(EmulatedHidBackend, AnswersWaitForTheirMomentAndALeavingDeviceSendsItsLastAnswer)
{
    EmulatedHidBackend backend;
    // An hour is far longer than the test runs, so this answer is still pending when the backend
    // is destroyed, and nothing may wait for it.
    backend.Plug(Pad("slow", std::make_shared<SlowLeavingDevice>(std::chrono::hours(1))));
    auto slow = backend.Open("slow", Access::ReadWrite).handle;
    ASSERT_TRUE(slow->Write(ReportBuffer{}));
    ReportBuffer report{};
    EXPECT_EQ(slow->Read(report, 0), ReadOutcome::TimedOut) << "not due yet";

    backend.Plug(Pad("quick", std::make_shared<SlowLeavingDevice>(emulated::Duration::zero())));
    auto quick = backend.Open("quick", Access::ReadWrite).handle;
    ASSERT_TRUE(quick->Write(ReportBuffer{}));
    // Returns although the slow pad's answer is still an hour away: only what is due counts.
    backend.WaitForDeliveries();
    EXPECT_FALSE(backend.IsPresent("quick"));
    // A report queued before the departure can still be read. Once the queue is empty the handle
    // answers Failed, not TimedOut, because nothing more can come.
    EXPECT_EQ(quick->Read(report, 0), ReadOutcome::Report) << "sent before it left";
    EXPECT_EQ(report, AnswerTo(7));
    EXPECT_EQ(quick->Read(report, 0), ReadOutcome::Failed);
    EXPECT_FALSE(quick->Write(ReportBuffer{}));
    EXPECT_EQ(quick->Ids(), std::nullopt);
}

TEST(EmulatedHidBackend, UnsubscribingFromWithinADeliveryDoesNotHang)
{
    EmulatedHidBackend backend;
    struct SelfRemoving final : DeviceEventTarget {
        std::unique_ptr<DeviceNotification> subscription;
        int calls = 0;
        void OnDeviceEvent(std::uint16_t) override
        {
            ++calls;
            // Ends the subscription from inside the very delivery that is running. An unsubscribe
            // that waited for that delivery to finish would wait for itself.
            subscription.reset();
        }
    } target;
    target.subscription = backend.Subscribe(target);
    backend.Plug(Pad("a"));
    backend.WaitForDeliveries();
    // The plug makes two events, but the subscription ends during the first, so the second must
    // not reach the target.
    EXPECT_EQ(target.calls, 1);
}

std::vector<std::string> ListedPaths(EmulatedHidBackend& backend)
{
    std::vector<std::string> paths;
    for (const InterfaceInfo& info : backend.ListInterfaces())
        paths.push_back(info.path);
    return paths;
}

bool Always()
{
    return true;
}

// Each test below plugs, after the interface it looks at, a witness whose
// condition always holds: the bus asks conditions in the order they were
// plugged, so once the witness has arrived, the other condition has been
// asked too.
TEST(EmulatedHidBackend, AnInterfacePluggedWhenAConditionHoldsArrivesOnlyOnceItHolds)
{
    // Declared before the backend so that it outlives it: the condition holds a reference to this
    // flag. It is atomic because the bus may ask while the test sets it.
    std::atomic<bool> holds = false;
    EmulatedHidBackend backend;
    WaitingEventTarget events;
    const auto subscription = backend.Subscribe(events);
    backend.PlugWhen(Pad("a"), [&holds] { return holds.load(); });
    backend.PlugWhen(Pad("witness"), Always);
    const std::vector<std::uint16_t> arrival{DEVICE_ARRIVAL, DEVICE_NODES_CHANGED};
    EXPECT_EQ(events.WaitForEvents(2), arrival);
    // The waiting arrival is not due: this returns.
    backend.WaitForDeliveries();
    EXPECT_EQ(ListedPaths(backend), std::vector<std::string>{"witness"});
    EXPECT_EQ(backend.Open("a", Access::ReadWrite).error, OpenError::NotFound);

    holds = true;
    const std::vector<std::uint16_t> arrivals{DEVICE_ARRIVAL, DEVICE_NODES_CHANGED, DEVICE_ARRIVAL,
                                              DEVICE_NODES_CHANGED};
    EXPECT_EQ(events.WaitForEvents(4), arrivals);
    // The list follows the order of arrival: "a" was handed over first but came second.
    EXPECT_EQ(ListedPaths(backend), (std::vector<std::string>{"witness", "a"}));
    EXPECT_TRUE(backend.Open("a", Access::ReadWrite).handle);
}

TEST(EmulatedHidBackend, AnInterfacePluggedWhenAConditionHoldsArrivesItsDelayAfterThat)
{
    EmulatedHidBackend backend;
    WaitingEventTarget events;
    const auto subscription = backend.Subscribe(events);
    // The condition holds at once, yet the hour counts from that moment, so "a" stays away while
    // the witness, which has no delay, arrives.
    backend.PlugWhen(Pad("a"), Always, std::chrono::hours(1));
    backend.PlugWhen(Pad("witness"), Always);
    events.WaitForEvents(2);
    backend.WaitForDeliveries();
    EXPECT_EQ(ListedPaths(backend), std::vector<std::string>{"witness"});
    // Two events are the witness's alone; an early arrival of "a" would have made four.
    EXPECT_EQ(events.Events().size(), 2u);
}

TEST(EmulatedHidBackend, ABusGoesWithoutWaitingForAConditionThatNeverHolds)
{
    // Shared with the condition, so the count can still be read after the bus has gone, and the
    // number of owners tells whether the bus kept a copy.
    const auto condition = std::make_shared<std::atomic<int>>(0);
    {
        // The block ends the bus while the condition of "a" still says no; a destructor that
        // waited for it would hang here.
        EmulatedHidBackend backend;
        WaitingEventTarget events;
        const auto subscription = backend.Subscribe(events);
        backend.PlugWhen(Pad("a"), [condition] {
            ++*condition;
            return false;
        });
        backend.PlugWhen(Pad("witness"), Always);
        events.WaitForEvents(2);
    }
    EXPECT_GE(condition->load(), 1) << "asked before the witness came";
    EXPECT_EQ(condition.use_count(), 1) << "the bus let go of the condition";
}

} // namespace
