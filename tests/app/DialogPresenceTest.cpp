/*
 * Checks that the button, the title and the removal's debug line follow the gamepad's presence, at
 * start-up and on later device events. A test plugs an emulated gamepad into the rig, starts the
 * window and reads the controls; the gamepad counts the device-info queries it receives, which
 * shows whether the dialog probed it, at ten queries a probe. Events from the emulated bus are
 * queued, so SettleEvents has to run before their effect is checked. The table of event types
 * calls OnDeviceChange directly instead.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "DialogRig.h"
#include "app/UiText.h"

namespace {

using namespace platform::hid;

TEST(DialogStartUp, TheButtonFollowsPresenceAndTheTemplate)
{
    struct Case {
        const char* name;
        const char* gamepad; // nullptr: absent
        bool buttonEnabled;
    };
    // Start-up disables the button for an absent gamepad but leaves the template's enabled state
    // alone when the model code is not accepted or no answer comes. After start-up the same 0x1C44
    // enables nothing, because the button is then already disabled.
    const Case cases[] = {
        {"absent", nullptr, false},
        {"present, answering 0x1C42", "model=0x1C42", true},
        {"present, answering 0x1C44: enabled by the template", "model=0x1C44", true},
        {"present, not answering: enabled by the template", "mute=info@1", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DialogRig rig;
        // Plugged in before Start, so that start-up itself finds the gamepad and no device event
        // is needed.
        if (c.gamepad)
            rig.PlugGamepad(c.gamepad);
        rig.window.Start();
        EXPECT_EQ(rig.Button().IsWindowEnabled(), c.buttonEnabled);
        EXPECT_EQ(rig.window.Self().GetText(), TITLE);
        EXPECT_FALSE(rig.ResultLabel().IsWindowVisible());
        EXPECT_EQ(rig.Bar().GetPos(), 0);
        if (c.gamepad) {
            EXPECT_EQ(rig.gamepad->FramesReceived(update::CMD_DEVICE_INFO), 10u) << "ten queries, whatever the answers";
        }
    }
}

TEST(DialogStartUp, TextsFollowTheUiLanguage)
{
    struct Case {
        std::uint16_t language;
        bool chinese;
    };
    // Of the Chinese language ids only 0x0804, simplified Chinese, selects the Chinese texts;
    // 0x0404, 0x0C04, 0x1004 and 0x1404 get the English ones, as 0x0409 does.
    const Case cases[] = {{0x0804, true},  {0x0409, false}, {0x0404, false},
                          {0x0C04, false}, {0x1004, false}, {0x1404, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        DialogRig rig(c.language);
        rig.window.Start();
        const std::string hint = rig.window.Item(res::IDC_HINT).GetText();
        // The Chinese hint is the template's own text, found by its position among the controls
        // and not by its id.
        EXPECT_EQ(hint, c.chinese ? std::string(res::UpdateDialogTemplate().controls[3].text)
                                  : std::string(ENGLISH_INSTRUCTIONS));
        EXPECT_EQ(rig.window.Self().GetText(), TITLE);
        EXPECT_EQ(LoadUiText(TEXT_FILE_TYPE, c.language), c.chinese ? "文件类型中显示的内容" : "File type");
    }
    // English text 4 would have the id 238 + 4 = 242, which the string table does not hold.
    EXPECT_EQ(LoadUiText(4, 0x0409), "") << "a number without an entry";
}

TEST(DialogPresence, EventTableRows)
{
    struct Case {
        const char* name;
        std::uint16_t event;
        bool present;
        bool buttonBefore;
        bool flagBefore;
        bool buttonAfter;
        bool titleSet;
        bool debugLine;
        bool probes;
    };
    // Only an arrival with the gamepad present probes it, which clears the flag and enables the
    // button. With the gamepad gone, nodes changed and removal both disable the button and set the
    // title, but only the removal writes the debug line. An arrival without the gamepad leaves
    // even an enabled button as it is, and so does an unrelated event type.
    const Case cases[] = {
        {"nodes changed, absent", DEVICE_NODES_CHANGED, false, true, false, false, true, false, false},
        {"nodes changed, present never enables", DEVICE_NODES_CHANGED, true, false, false, false, false, false, false},
        {"arrival, present: flag cleared and probed", DEVICE_ARRIVAL, true, false, true, true, false, false, true},
        {"arrival, absent", DEVICE_ARRIVAL, false, true, false, true, false, false, false},
        {"removal, absent", DEVICE_REMOVE_COMPLETE, false, true, false, false, true, true, false},
        {"removal, present (another device left)", DEVICE_REMOVE_COMPLETE, true, true, false, true, false, false,
         false},
        {"another event type", 0x8003, false, true, false, true, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DialogRig rig;
        if (c.present)
            rig.PlugGamepad("model=0x1C43");
        rig.window.Start();
        // The events of the plugging have to be run before the starting state is set; handled
        // later, they could change the button or add queries to the count.
        rig.SettleEvents();
        // Button, title and flag are set by hand, so that a row does not depend on what start-up
        // left. The title "before" shows whether the handler wrote one.
        rig.Button().EnableWindow(c.buttonBefore);
        rig.window.Self().SetText("before");
        g_bUpdating = c.flagBefore;
        // Start-up has already sent its own queries, so the probe is measured as the difference
        // from here.
        const std::uint32_t queriesBefore = c.present ? rig.gamepad->FramesReceived(update::CMD_DEVICE_INFO) : 0;

        rig.dialog.OnDeviceChange(c.event);
        EXPECT_EQ(rig.Button().IsWindowEnabled(), c.buttonAfter);
        EXPECT_EQ(rig.window.Self().GetText(), c.titleSet ? TITLE : "before");
        const auto lines = rig.debugOutput.Lines();
        EXPECT_EQ(std::count(lines.begin(), lines.end(), TITLE), c.debugLine ? 1 : 0) << "the removal line";
        if (c.present) {
            EXPECT_EQ(rig.gamepad->FramesReceived(update::CMD_DEVICE_INFO) - queriesBefore, c.probes ? 10u : 0u);
            EXPECT_EQ(g_bUpdating, c.probes ? 0 : int(c.flagBefore));
        }
    }
}

TEST(DialogPresence, PluggingAndUnpluggingMoveTheButton)
{
    DialogRig rig;
    rig.window.Start();
    EXPECT_FALSE(rig.Button().IsWindowEnabled());

    rig.PlugGamepad("model=0x1C41");
    rig.SettleEvents();
    EXPECT_TRUE(rig.Button().IsWindowEnabled());

    EXPECT_EQ(rig.backend.LiveHandleCount(), 2) << "the probe's write and read handles";
    rig.backend.Unplug(emulator::DEFAULT_GAMEPAD_PATH);
    rig.SettleEvents();
    EXPECT_FALSE(rig.Button().IsWindowEnabled());
    EXPECT_EQ(rig.backend.LiveHandleCount(), 0) << "the gone gamepad's handles are closed";
    const auto lines = rig.debugOutput.Lines();
    EXPECT_EQ(lines.back(), TITLE) << "the removal line, without a line end";

    // The removal has left the button disabled, so this arrival would have to enable it, and only
    // an accepted model code does that.
    rig.PlugGamepad("model=0x1C44");
    rig.SettleEvents();
    EXPECT_FALSE(rig.Button().IsWindowEnabled()) << "an unaccepted model code enables nothing";
    EXPECT_TRUE(rig.window.AllCallsOnDialogThread());
}

TEST(DialogPresence, AnotherDeviceArrivingWhileIdleProbesTheGamepadAgain)
{
    DialogRig rig;
    rig.PlugGamepad();
    rig.window.Start();
    rig.SettleEvents();
    const std::uint32_t before = rig.gamepad->FramesReceived(update::CMD_DEVICE_INFO);
    // The keyboard does not have the gamepad's ids, yet its arrival makes the dialog search again,
    // find the gamepad and send it another ten queries.
    rig.backend.Plug({"other/keyboard", {0x046D, 0xC31C}, true, true, nullptr});
    rig.SettleEvents();
    EXPECT_EQ(rig.gamepad->FramesReceived(update::CMD_DEVICE_INFO) - before, 10u);
    rig.backend.Unplug("other/keyboard");
    rig.SettleEvents();
    EXPECT_TRUE(rig.Button().IsWindowEnabled()) << "the gamepad is still there";
}

TEST(DialogPresence, AGamepadAnotherUpdaterHoldsKeepsTheButtonDisabledUntilAnEventAfterItLetsGo)
{
    DialogRig rig;
    rig.PlugGamepad();
    // A claim is exclusive: while `held` has it, the dialog cannot get its own. It is taken before
    // Start so that start-up already meets a held gamepad.
    auto held = rig.backend.Claim(emulator::DEFAULT_GAMEPAD_PATH);
    ASSERT_TRUE(held.claim);
    rig.window.Start();
    rig.SettleEvents();
    EXPECT_FALSE(rig.Button().IsWindowEnabled()) << "not from the template: another updater writes the gamepad";
    EXPECT_EQ(rig.gamepad->FramesReceived(update::CMD_DEVICE_INFO), 0u) << "nothing is put beside its exchanges";

    held.claim.reset();
    EXPECT_FALSE(rig.Button().IsWindowEnabled()) << "letting go is no device event";
    // The arrival of an unrelated device is enough to make the dialog try for the gamepad again,
    // now with success.
    rig.backend.Plug({"other/keyboard", {0x046D, 0xC31C}, true, true, nullptr});
    rig.SettleEvents();
    EXPECT_TRUE(rig.Button().IsWindowEnabled());
    EXPECT_FALSE(rig.backend.Claim(emulator::DEFAULT_GAMEPAD_PATH).claim) << "the dialog holds it now";
}

} // namespace
