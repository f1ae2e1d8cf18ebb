// korvan-webhid-rig as a process: what the command it runs finds, what it
// answers on its control socket, and how it ends.

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include "ChromiumPolicy.h"
#include "GamepadReportDescriptor.h"
#include "HexText.h"
#include "PlumbingSkip.h"
#include "SpawnedProgram.h"
#include "TempDirectory.h"
#include "WebHidRig.h"
#include "platform/hid/linux/UniqueFd.h"

namespace {

using platform::hid::hidraw::UniqueFd;

// Only a hang is bounded.
constexpr std::chrono::seconds PATIENCE{60};
// Shared by the rig's command line and the policy the first test expects.
constexpr char ORIGIN[] = "http://127.0.0.1:8080";

// A shell command line for the rig to run.
std::vector<std::string> Shell(const std::string& script)
{
    return {"sh", "-c", script};
}

// What a shell inside the rig prints for the hidraw device N: its parent
// hid device's uevent and report descriptor.
std::string DescribeHidraw(int number)
{
    // The resolved link ends in HID-DEVICE/hidraw/hidrawN, so two levels up is the hid device.
    const std::string hid = "$(readlink -f /sys/class/hidraw/hidraw" + std::to_string(number) + ")/../..";
    // od's -v keeps repeated lines from being folded into "*", and tr joins the bytes into one run
    // of hex digits that can be compared with HexText().
    return "cat " + hid + "/uevent; od -An -v -tx1 " + hid + "/report_descriptor | tr -d ' \\n'; echo";
}

// A request on the rig's control socket and its answer line.
std::string Ask(const std::string& socketPath, const std::string& request)
{
    UniqueFd connection(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The address starts zeroed and its last byte is left alone, so the path stays terminated; a
    // longer path is cut.
    socketPath.copy(address.sun_path, sizeof address.sun_path - 1);
    if (::connect(connection.Get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0)
        return "connect failed";
    const std::string line = request + "\n";
    ::send(connection.Get(), line.data(), line.size(), MSG_NOSIGNAL);
    std::string answer;
    char byte = 0;
    // The end of the connection or an error ends the answer too, so a missing one comes back as an
    // empty string.
    while (::recv(connection.Get(), &byte, 1, 0) == 1 && byte != '\n')
        answer += byte;
    return answer;
}

// Starts the rig as a separate process for each test, with a scratch folder that lasts as long as
// the test.
class WebHidRigRun : public testing::Test {
protected:
    // A trial run of "true" tells whether this machine can host the rig. RIG_CANNOT_HOST leads to
    // the skip, with the rig's own reason; another status than 0 is a failure, so that a broken
    // rig does not pass for an unsuitable machine.
    void SetUp() override
    {
        ASSERT_FALSE(scratch.Path().empty());
        const ProgramEnd probe = Start({"true"})->Wait(PATIENCE);
        if (probe.exitStatus == RIG_CANNOT_HOST)
            SKIP_WITHOUT_PLUMBING(probe.err);
        ASSERT_EQ(probe.exitStatus, 0) << probe.err;
    }

    // The rig under umockdev-wrapper, its folders in the scratch folder.
    std::unique_ptr<SpawnedProgram> Start(const std::vector<std::string>& command)
    {
        // TMPDIR is set through env before the wrapper starts, so both the wrapper and the rig
        // inherit it.
        std::vector<std::string> arguments{"/usr/bin/env",
                                           "TMPDIR=" + scratch.Path(),
                                           UMOCKDEV_WRAPPER,
                                           WEBHID_RIG,
                                           std::string("--origin=") + ORIGIN,
                                           "--control=" + ControlPath(),
                                           "--"};
        arguments.insert(arguments.end(), command.begin(), command.end());
        return std::make_unique<SpawnedProgram>(arguments);
    }

    ProgramEnd Run(const std::vector<std::string>& command) { return Start(command)->Wait(PATIENCE); }

    std::string ControlPath() const { return scratch.Path() + "/control"; }

    TempDirectory scratch{"korvan-webhid-rig-test"};
};

TEST_F(WebHidRigRun, TheCommandFindsThePolicyGrantingTheGamepadToTheOriginWhileTheMachineKeepsItsOwn)
{
    // Noted before the run, because the machine may have policies of its own.
    const bool policiesBefore = std::filesystem::exists(std::string(CHROMIUM_POLICY_ROOT) + "/policies");
    const ProgramEnd end = Run(Shell(std::string("cat ") + CHROMIUM_POLICY_ROOT + "/policies/managed/*.json"));
    EXPECT_EQ(end.exitStatus, 0) << end.err;
    EXPECT_EQ(end.out, WebHidPolicy(ORIGIN));
    // The mount was made in the rig's namespace, so this process must see the folder as it was.
    EXPECT_EQ(std::filesystem::exists(std::string(CHROMIUM_POLICY_ROOT) + "/policies"), policiesBefore);
}

TEST_F(WebHidRigRun, TheGamepadIsAHidrawDeviceWhoseHidDeviceTellsItsIdsNameAndReportDescriptor)
{
    const ProgramEnd end = Run(Shell("ls /sys/class/hidraw; " + DescribeHidraw(0)));
    EXPECT_EQ(end.exitStatus, 0) << end.err;
    // HID_ID is bus, vendor and product in hexadecimal; bus 0003 is USB. The first line comes from
    // ls and shows that this is the one hidraw device there.
    EXPECT_EQ(end.out, "hidraw0\nSUBSYSTEM=hid\nHID_ID=0003:00004E51:00000B73\nHID_NAME=Korvan emulated gamepad\n" +
                           HexText(GamepadReportDescriptor()) + "\n");
}

TEST_F(WebHidRigRun, EndsWithTheCommandsExitStatusOr128PlusTheSignalThatEndedIt)
{
    EXPECT_EQ(Run(Shell("exit 3")).exitStatus, 3);
    // The shell sends itself SIGTERM, which is 15, so the rig ends with 143.
    EXPECT_EQ(Run(Shell("kill -TERM $$")).exitStatus, 128 + SIGTERM);
}

TEST_F(WebHidRigRun, PassesATerminationRequestOnToTheCommand)
{
    // exec puts sleep in the shell's place, so the signal reaches sleep itself. The word "started"
    // shows that the command is running before the signal is sent.
    const auto rig = Start(Shell("echo started; exec sleep 600"));
    ASSERT_TRUE(rig->WaitForOutput("started", PATIENCE));
    rig->Signal(SIGTERM);
    const ProgramEnd end = rig->Wait(PATIENCE);
    EXPECT_EQ(end.exitStatus, 128 + SIGTERM) << end.err;
}

TEST_F(WebHidRigRun, ACommandThatCannotStartEndsTheRigWith127)
{
    // Started without a shell, since a shell would itself answer 127 for a command it cannot find.
    // The message proves that the status is the rig's.
    const ProgramEnd end = Run({"/nonexistent/korvan-command"});
    EXPECT_EQ(end.exitStatus, RIG_COMMAND_NOT_STARTED);
    EXPECT_NE(end.err.find("starting /nonexistent/korvan-command: No such file or directory"), std::string::npos)
        << end.err;
}

TEST_F(WebHidRigRun, PlugsAFreshGamepadUnplugsItAndRefusesWhatItCannotDo)
{
    // The command waits for the test's word, then lists what is plugged.
    const std::string go = scratch.Path() + "/go";
    // Opening a FIFO to read waits for a writer, which holds the shell back until the requests
    // below have been answered.
    ASSERT_EQ(::mkfifo(go.c_str(), 0600), 0);
    const auto rig = Start(Shell("echo started; read word < " + go + "; ls /sys/class/hidraw; " + DescribeHidraw(0)));
    ASSERT_TRUE(rig->WaitForOutput("started", PATIENCE));

    // The rig starts with a gamepad plugged in, so it has to leave before another can come.
    EXPECT_EQ(Ask(ControlPath(), "unplug"), "ok");
    EXPECT_EQ(Ask(ControlPath(), "plug model=0x1C43"), "ok");
    // The listing at the end shows that the gamepad plugged before these refusals is still there.
    EXPECT_TRUE(Ask(ControlPath(), "plug flash=x").starts_with("error: ")) << "a refused plug leaves the gamepad there";
    EXPECT_EQ(Ask(ControlPath(), "plug plug-after-ms=100"),
              "error: the rig plugs gamepads when asked: plug-after-ms, plug-when and access=denied do not apply");
    EXPECT_EQ(Ask(ControlPath(), "dance"),
              "error: not a request: \"dance\" (\"plug SETTINGS\", \"unplug\" or \"flash OFFSET LENGTH\")");
    std::ofstream(go) << "go\n";

    const ProgramEnd end = rig->Wait(PATIENCE);
    EXPECT_EQ(end.exitStatus, 0) << end.err;
    // Plugged in again, under the name the kernel gives back.
    EXPECT_EQ(end.out, "started\nhidraw0\nSUBSYSTEM=hid\nHID_ID=0003:00004E51:00000B73\nHID_NAME=Korvan emulated "
                       "gamepad\n" +
                           HexText(GamepadReportDescriptor()) + "\n");
    // The path is outside the rig's private mounts, so the removal shows here.
    EXPECT_FALSE(std::filesystem::exists(ControlPath())) << "the control socket is removed";
}

TEST_F(WebHidRigRun, TellsTheFlashOfTheLastGamepadPluggedEvenOnceItHasLeft)
{
    const std::string go = scratch.Path() + "/go";
    ASSERT_EQ(::mkfifo(go.c_str(), 0600), 0);
    const auto rig = Start(Shell("echo started; read word < " + go));
    ASSERT_TRUE(rig->WaitForOutput("started", PATIENCE));

    // 64K is 65536 bytes, so offset 65520 with length 16 reads up to the very last byte.
    EXPECT_EQ(Ask(ControlPath(), "plug flash=64K"), "ok");
    const std::string plugged = Ask(ControlPath(), "flash 65520 16");
    // A prefix of three characters, then two hex digits for each of the 16 bytes.
    ASSERT_EQ(plugged.size(), 3 + 32) << plugged;
    // Offset 65528 is 8 bytes further on, so the answer must be the earlier one without its first
    // 16 digits.
    EXPECT_EQ(Ask(ControlPath(), "flash 65528 8"), plugged.substr(0, 3) + plugged.substr(3 + 16));
    EXPECT_EQ(Ask(ControlPath(), "unplug"), "ok");
    // The contents stay readable after the unplug, and unchanged.
    EXPECT_EQ(Ask(ControlPath(), "flash 65520 16"), plugged);
    // The offset alone is within the flash, but 65535 + 2 is 65537, one byte past its end.
    EXPECT_EQ(Ask(ControlPath(), "flash 65535 2"), "error: the flash holds 65536 bytes");
    // Too few numbers, too many, a negative one and a word all get the same answer.
    for (const char* request : {"flash", "flash 0", "flash 0 2 3", "flash -1 2", "flash x 2"})
        EXPECT_EQ(Ask(ControlPath(), request), "error: \"flash\" takes an offset and a length, in decimal") << request;
    std::ofstream(go) << "go\n";
    EXPECT_EQ(rig->Wait(PATIENCE).exitStatus, 0);
}

// A child stuck on an inherited lock would keep the probe waiting, and the run would not end with
// status 0 within PATIENCE.
TEST_F(WebHidRigRun, TheCommandsChildrenForkedWhileUmockdevIsBusyEnd)
{
    const ProgramEnd end = Run({FORK_PROBE, "200"});
    EXPECT_EQ(end.exitStatus, 0) << end.err;
    EXPECT_EQ(end.out, "0 of 200 children failed\n");
}

TEST_F(WebHidRigRun, LeavesNothingInItsTemporaryFolder)
{
    // ls fails if the device node is missing, so this also shows that the gamepad was there before
    // everything was removed.
    EXPECT_EQ(Run(Shell("ls /dev/hidraw0 >/dev/null")).exitStatus, 0);
    // Covers the trial run of SetUp() as well, which used the same folder.
    EXPECT_TRUE(std::filesystem::is_empty(scratch.Path()));
}

} // namespace
