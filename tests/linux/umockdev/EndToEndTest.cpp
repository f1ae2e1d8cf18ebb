/*
 * Runs the whole update path over a hidraw node: an emulated gamepad answers behind a FUSE node,
 * and the umockdev test bed makes /dev/hidraw1 lead there. Plug builds this in each test, from the
 * settings that choose the model and the faults. The tests then drive the channel and protocol
 * directly or run korvan-flash, and check both what the host side reports and what the emulator
 * received.
 */
#include "UdevTestbedFixture.h"

#include <algorithm>

#include "CommandRunner.h"
#include "FuseHidNode.h"
#include "PlumbingSkip.h"
#include "PrivateMountNamespace.h"
#include "Recorders.h"
#include "ShippedImage.h"
#include "TempFile.h"
#include "WaitingEventTarget.h"
#include "emulator/GamepadEmulator.h"
#include "platform/hid/linux/LinuxHidBackend.h"
#include "update/ByteOrder.h"
#include "update/UpdateProtocol.h"

namespace platform::hid::hidraw {
namespace {

constexpr std::uint16_t GAMEPAD_MODEL = 0x1C41;

// The gamepad's hidraw node on the test bed leads to a FUSE node served by an
// emulated gamepad; the decoy before it is a node that answers no HID ioctl.
class EndToEnd : public ::testing::Test {
protected:
    // An ASSERT or a skip in here ends only this method, so each test must check for both before
    // it goes on.
    void Plug(const emulator::EmulatorSettings& settings)
    {
        ASSERT_TRUE(HidTestbed::PreloadActive()) << "run this program under umockdev-wrapper";
        if (const std::string reason = FuseUnavailableReason(); !reason.empty())
            SKIP_WITHOUT_PLUMBING(reason);
        // Comes before the FUSE node and the test bed, since only threads started afterwards share
        // the new mount namespace.
        ASSERT_EQ(EnterPrivateMountNamespace(), "");
        gamepad = std::make_shared<emulator::GamepadEmulator>(settings);
        FuseHidNodeStart started = FuseHidNode::Start(gamepad, {update::TARGET_VENDOR_ID, update::TARGET_PRODUCT_ID});
        ASSERT_TRUE(started.node) << started.error;
        node = std::move(started.node);

        // Built here rather than with the fixture, so that the test bed's own thread starts inside
        // the private namespace.
        testbed.emplace();
        ASSERT_FALSE(testbed->Add(DECOY).hidraw.empty());
        paths = testbed->Add(GAMEPAD_AFTER_DECOY);
        ASSERT_FALSE(paths.hidraw.empty());
        ASSERT_TRUE(testbed->PointNodeAt(GAMEPAD_AFTER_DECOY.hidrawNumber, node->Path()));
        // Subscribed last: the arrivals above are already announced, so a test's events begin with
        // what it does itself.
        subscription = backend.Subscribe(events);
    }

    static inline const TestbedHidDevice DECOY{"1-1", DeviceIds{0x046D, 0xC31C}, 0};
    static inline const TestbedHidDevice GAMEPAD_AFTER_DECOY{"1-2", GAMEPAD.ids, 1};

    std::shared_ptr<emulator::GamepadEmulator> gamepad;
    // Declared before the test bed and so destroyed after it: the node stays while a device still
    // leads to it.
    std::unique_ptr<FuseHidNode> node;
    std::optional<HidTestbed> testbed;
    TestbedPaths paths;
    LinuxHidBackend backend;
    WaitingEventTarget events;
    RecordingDebugOutput debugOutput;
    // Declared after the backend and the target, so it ends before either of them goes.
    std::unique_ptr<DeviceNotification> subscription;
    update::GamepadChannel hid{backend, debugOutput};
    update::UpdateProtocol protocol{hid};
};

TEST_F(EndToEnd, TheChannelFindsOpensAndAsksTheGamepadThroughItsHidrawNode)
{
    emulator::EmulatorSettings settings;
    settings.model = GAMEPAD_MODEL;
    Plug(settings);
    if (IsSkipped() || HasFatalFailure())
        return;

    // Both devices are listed, and the decoy is /dev/hidraw0: the channel has to pass over it.
    const update::ChannelStatus found = hid.Find();
    ASSERT_TRUE(found.Ok());
    EXPECT_EQ(found.path, "/dev/hidraw1") << "the decoy listed first is not the gamepad";
    EXPECT_TRUE(subscription);
    ASSERT_TRUE(hid.Open().Ok());

    std::array<std::uint8_t, 2> model{};
    ASSERT_TRUE(protocol.ReadDeviceInfo(model.data(), model.size()));
    // The model comes low byte first: 0x41, 0x1C reads as 0x1C41.
    EXPECT_EQ(update::LoadLe16(model.data()), GAMEPAD_MODEL);
    // One call, one request: an answer that needed a second try would count 2 here.
    EXPECT_EQ(gamepad->FramesReceived(update::CMD_DEVICE_INFO), 1u);
}

TEST_F(EndToEnd, AGamepadPulledOutMidExchangeFailsTheChannelAtOnce)
{
    emulator::EmulatorSettings settings;
    // The last number picks which frame of that command sets the fault off: here the first is
    // answered and the second unplugs.
    settings.faults = {{emulator::FaultKind::Unplug, update::CMD_DEVICE_INFO, 2}};
    Plug(settings);
    if (IsSkipped() || HasFatalFailure())
        return;
    ASSERT_TRUE(hid.Find().Ok());
    ASSERT_TRUE(hid.Open().Ok());
    std::array<std::uint8_t, 2> model{};
    ASSERT_TRUE(protocol.ReadDeviceInfo(model.data(), model.size()));

    // The second request pulls the plug while it is written.
    EXPECT_FALSE(protocol.ReadDeviceInfo(model.data(), model.size()));
    EXPECT_TRUE(gamepad->HasLeft());
    // The emulator's leaving sends no uevent, so the test announces the removal as the kernel
    // would.
    testbed->Remove(paths.hidraw);
    const std::vector<std::uint16_t> removal{DEVICE_REMOVE_COMPLETE, DEVICE_NODES_CHANGED};
    EXPECT_EQ(events.WaitForEvents(removal.size()), removal);

    // Gone, not timed out: the channel knows the gamepad is gone.
    std::array<std::uint8_t, update::FRAME_SIZE> data{};
    EXPECT_EQ(hid.Receive(data), update::ReportRead::Gone);
    EXPECT_FALSE(hid.Send(data));
    // The decoy is still plugged in, so this also shows that the channel does not settle for
    // another device.
    EXPECT_EQ(hid.Find().problem, update::ChannelProblem::NotFound);
}

TEST_F(EndToEnd, KorvanFlashUpdatesTheGamepadItFindsThroughHidraw)
{
    Plug(emulator::EmulatorSettings{});
    if (IsSkipped() || HasFatalFailure())
        return;
    const auto bytes = ShippedImage(10 * 1024);
    TempFile image(bytes);

    const CommandRun run = RunKorvanFlash({"update", image.Path().string()});
    EXPECT_EQ(run.status, cli::ExitStatus::Success) << run.err;
    EXPECT_NE(run.out.find("Gamepad at /dev/hidraw1, model 0x1C41."), std::string::npos) << run.out;
    // The image file starts with a header that is not flashed: flash offset 0 holds the byte at
    // FIRMWARE_HEADER_SIZE.
    const auto flash = gamepad->ReadFlash(0, 10 * 1024);
    EXPECT_TRUE(std::equal(flash.begin(), flash.end(), bytes.begin() + update::FIRMWARE_HEADER_SIZE));
    EXPECT_TRUE(gamepad->HasLeft()) << "told to end the update";
}

TEST_F(EndToEnd, KorvanFlashSaysWhereAGamepadPulledOutWhileWritingStopped)
{
    emulator::EmulatorSettings settings;
    // Lets 19 chunks through and unplugs at the 20th.
    settings.faults = {{emulator::FaultKind::Unplug, update::CMD_WRITE_DATA, 20}};
    Plug(settings);
    if (IsSkipped() || HasFatalFailure())
        return;
    TempFile image(ShippedImage(10 * 1024));

    const CommandRun run = RunKorvanFlash({"update", image.Path().string()});
    EXPECT_EQ(run.status, cli::ExitStatus::DeviceFailed);
    // The offset is where the lost chunk begins: 19 chunks of 46 bytes came before it, and 19 * 46
    // = 874 = 0x36A.
    EXPECT_NE(run.err.find(
                  "connection to the gamepad was lost while writing the chunk at flash offset 0x00036A (chunk 20)"),
              std::string::npos)
        << run.err;
    // After a lost chunk the update must stop: no save command may follow.
    EXPECT_EQ(gamepad->FramesReceived(update::CMD_SAVE_HEAD), 0u);
}

} // namespace
} // namespace platform::hid::hidraw
