// gamepad-check: what the Wine rig asks of Wine's HID stack from the Windows
// side, through the system's HID backend and the gamepad channel (GamepadChannel), and
// what korvan-update's dialog shows, read from its windows.
//
//   gamepad-check await COUNT  waits until exactly COUNT interfaces are the
//                              gamepad; with one or more, makes one exchange
//                              with it (Wine's first after it starts a device
//                              is slow)
//   gamepad-check quiet-read   a read with no request pending times out and
//                              leaves its destination as it was; the next
//                              answer is still read whole
//   gamepad-check lengths      the report lengths the gamepad's interface tells
//   gamepad-check discard      an answer left unread is gone once the queued
//                              input is discarded; the next is still read
//   gamepad-check dialog-button enabled|disabled SECONDS
//                              waits until korvan-update's dialog shows its
//                              USB_Update button so
//   gamepad-check dialog-update IMAGE
//                              updates through korvan-update's dialog as a
//                              user does: presses USB_Update, answers the
//                              open-file dialog with IMAGE (a Windows path),
//                              waits for the message the update ends with and
//                              dismisses it
//   gamepad-check close-dialog closes korvan-update's dialog
//
// Exit status 0 when so, 1 when not, 2 for a usage error; one line on
// standard output tells what was seen.

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>

#include <windows.h>

#include "DesktopWindows.h"
#include "app/UiText.h"
#include "platform/hid/SystemHidBackend.h"
#include "platform/sys/win32/WideText.h"
#include "res/DialogTemplate.h"
#include "res/StringTable.h"
#include "update/GamepadChannel.h"
#include "update/GamepadModel.h"
#include "update/UpdateProtocol.h"

namespace {

constexpr std::chrono::seconds AWAIT_PATIENCE{20};
constexpr std::chrono::milliseconds LIST_INTERVAL{50};
constexpr int CHECK_QUERIES = 25; // 200 ms each at most
constexpr std::uint8_t UNTOUCHED = 0xA5;
// Far longer than an exchange through Wine's HID stack takes.
constexpr std::chrono::milliseconds ANSWER_QUEUED{500};
// An update of a few kilobytes through Wine's HID stack on a loaded machine.
constexpr std::chrono::seconds UPDATE_PATIENCE{120};

// The system's backend; no check runs without it.
std::unique_ptr<platform::hid::HidBackend> SystemBackend()
{
    std::string failure;
    auto backend = MakeSystemHidBackend(failure);
    if (!backend) {
        std::printf("no HID backend: %s\n", failure.c_str());
        std::exit(1);
    }
    return backend;
}

struct Channel {
    std::unique_ptr<platform::hid::HidBackend> backend = SystemBackend();
    platform::sys::SilentDebugOutput debugOutput;
    update::GamepadChannel hid{*backend, debugOutput};
    update::UpdateProtocol protocol{hid};

    // Says so when there is no gamepad to open.
    bool FindAndOpen()
    {
        if (hid.Find().Ok() && hid.Open().Ok())
            return true;
        std::printf("no gamepad to open\n");
        return false;
    }
};

int GamepadsListed(Channel& channel)
{
    const auto gamepads = update::SurveyGamepads(*channel.backend);
    return static_cast<int>(std::count_if(gamepads.begin(), gamepads.end(),
                                          [](const update::ChannelStatus& gamepad) { return gamepad.Ok(); }));
}

int Await(int count)
{
    Channel channel;
    const auto deadline = std::chrono::steady_clock::now() + AWAIT_PATIENCE;
    int listed = GamepadsListed(channel);
    while (listed != count && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(LIST_INTERVAL);
        listed = GamepadsListed(channel);
    }
    if (listed != count) {
        std::printf("%d gamepads listed, not %d\n", listed, count);
        return 1;
    }
    if (count == 0) {
        std::printf("no gamepad listed\n");
        return 0;
    }
    if (!channel.hid.Find().Ok() || !channel.hid.Open().Ok()) {
        std::printf("the gamepad is listed but does not open\n");
        return 1;
    }
    const auto model =
        update::QueryModelCode(channel.protocol, CHECK_QUERIES, update::ModelQueries::UntilAnswered).first;
    if (!model) {
        std::printf("the gamepad at %s does not answer\n", channel.hid.DevicePath().c_str());
        return 1;
    }
    std::printf("%d gamepads listed; the one at %s answers model 0x%04X\n", count, channel.hid.DevicePath().c_str(),
                *model);
    return 0;
}

int QuietRead()
{
    Channel channel;
    if (!channel.FindAndOpen())
        return 1;
    std::array<std::uint8_t, platform::hid::REPORT_BYTES - 1> destination;
    destination.fill(UNTOUCHED);
    const update::ReportRead result = channel.hid.Receive(destination);
    const bool untouched =
        std::all_of(destination.begin(), destination.end(), [](std::uint8_t byte) { return byte == UNTOUCHED; });
    std::array<std::uint8_t, 2> model{};
    const bool answered = channel.protocol.ReadDeviceInfo(model.data(), static_cast<std::uint32_t>(model.size()));
    const char* const outcome = result == update::ReportRead::TimedOut ? "timed out"
                                : result == update::ReportRead::Report ? "brought a report"
                                                                       : "found the gamepad gone";
    std::printf("the read %s; the destination is %s; the next request %s\n", outcome,
                untouched ? "unchanged" : "changed", answered ? "is answered" : "is not answered");
    return result == update::ReportRead::TimedOut && untouched && answered ? 0 : 1;
}

int PrintReportLengths()
{
    Channel channel;
    std::unique_ptr<platform::hid::HidHandle> probe;
    if (!channel.hid.Find(probe).Ok()) {
        std::printf("no gamepad found\n");
        return 1;
    }
    const auto lengths = probe->Lengths();
    if (!lengths) {
        std::printf("the interface does not tell its report lengths\n");
        return 1;
    }
    std::printf("input reports of %u bytes, output reports of %u bytes\n", lengths->input, lengths->output);
    return 0;
}

int DiscardQueuedAnswer()
{
    Channel channel;
    if (!channel.FindAndOpen())
        return 1;
    if (!channel.protocol.SendFrame(nullptr, 0, 0, 0, update::CMD_DEVICE_INFO, 0)) {
        std::printf("the request could not be written\n");
        return 1;
    }
    std::this_thread::sleep_for(ANSWER_QUEUED);
    channel.hid.DiscardInput();
    std::array<std::uint8_t, platform::hid::REPORT_BYTES - 1> destination{};
    const update::ReportRead result = channel.hid.Receive(destination);
    std::array<std::uint8_t, 2> model{};
    const bool answered = channel.protocol.ReadDeviceInfo(model.data(), static_cast<std::uint32_t>(model.size()));
    std::printf("after the discard the read %s; the next request %s\n",
                result == update::ReportRead::TimedOut ? "timed out" : "brought something",
                answered ? "is answered" : "is not answered");
    return result == update::ReportRead::TimedOut && answered ? 0 : 1;
}

// korvan-update's dialog, known by its English title and its button; null
// while it is not shown.
HWND FindUpdateDialog()
{
    const auto title = res::LoadStringResource(res::ENGLISH_TEXT_BASE + TEXT_WINDOW_TITLE);
    const HWND dialog = ::FindWindowW(L"#32770", platform::sys::win32::WideFromUtf8(title.value_or("")).c_str());
    return dialog && ::IsWindowVisible(dialog) && ::GetDlgItem(dialog, res::IDC_USB_UPDATE) ? dialog : nullptr;
}

int AwaitDialogButton(bool enabled, std::chrono::seconds patience)
{
    HWND dialog = nullptr;
    bool buttonEnabled = false;
    const bool matched = WaitUntil(
        [&] {
            dialog = FindUpdateDialog();
            buttonEnabled = dialog && ::IsWindowEnabled(::GetDlgItem(dialog, res::IDC_USB_UPDATE));
            return dialog && buttonEnabled == enabled;
        },
        patience);
    if (!dialog)
        std::printf("no dialog of korvan-update shown\n");
    else
        std::printf("the dialog's USB_Update button is %s\n", buttonEnabled ? "enabled" : "disabled");
    return matched ? 0 : 1;
}

// The texts a message box shows, " | " between them.
std::string ShownTexts(HWND box)
{
    std::string shown;
    for (const std::string& text : StaticTexts(box))
        if (!text.empty())
            shown += (shown.empty() ? "" : " | ") + text;
    return shown;
}

int UpdateThroughDialog(const std::string& image)
{
    const HWND dialog = FindUpdateDialog();
    if (!dialog) {
        std::printf("no dialog of korvan-update shown\n");
        return 1;
    }
    const HWND chooser = PressUntilABoxShows(dialog, res::IDC_USB_UPDATE);
    if (!IsFileDialog(chooser)) {
        std::printf("pressing USB_Update opened no open-file dialog\n");
        return 1;
    }
    ChooseFile(chooser, platform::sys::win32::WideFromUtf8(image));
    const HWND message = WaitForWindow(
        [dialog] {
            const HWND box = FindOwnedDialog(dialog);
            return IsFileDialog(box) ? nullptr : box;
        },
        UPDATE_PATIENCE);
    if (!message) {
        std::printf("no message after choosing %s\n", image.c_str());
        return 1;
    }
    const std::string said = ShownTexts(message);
    PushButton(message, IDOK);
    const HWND label = ::GetDlgItem(dialog, res::IDC_RESULT_LABEL);
    const bool labelShown = WaitUntil([label] { return ::IsWindowVisible(label); });
    std::printf("the update ended with the message \"%s\"; the result label %s\n", said.c_str(),
                labelShown ? ("shows \"" + TextOf(label) + "\"").c_str() : "is hidden");
    return 0;
}

int CloseDialog()
{
    const HWND dialog = FindUpdateDialog();
    if (!dialog || !::PostMessageW(dialog, WM_CLOSE, 0, 0)) {
        std::printf("no dialog of korvan-update to close\n");
        return 1;
    }
    std::printf("asked the dialog to close\n");
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    const std::string command = argc > 1 ? argv[1] : "";
    if (command == "await" && argc == 3)
        return Await(std::atoi(argv[2]));
    if (command == "lengths" && argc == 2)
        return PrintReportLengths();
    if (command == "discard" && argc == 2)
        return DiscardQueuedAnswer();
    if (command == "quiet-read" && argc == 2)
        return QuietRead();
    const std::string buttonState = argc > 2 ? argv[2] : "";
    if (command == "dialog-button" && argc == 4 && (buttonState == "enabled" || buttonState == "disabled"))
        return AwaitDialogButton(buttonState == "enabled", std::chrono::seconds(std::atoi(argv[3])));
    if (command == "dialog-update" && argc == 3)
        return UpdateThroughDialog(argv[2]);
    if (command == "close-dialog" && argc == 2)
        return CloseDialog();
    std::fprintf(stderr, "usage: gamepad-check await COUNT | quiet-read | dialog-button enabled|disabled SECONDS | "
                         "dialog-update IMAGE | close-dialog\n");
    return 2;
}
