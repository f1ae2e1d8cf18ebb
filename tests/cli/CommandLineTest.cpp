#include <gtest/gtest.h>

#include "CommandRunner.h"
#include "cli/CommandLine.h"

namespace {

TEST(CommandLine, ReadsEachCommandsOptions)
{
    const auto parsed = ParseCommandLine({"update", "fw.dat", "--device", "/dev/hidraw3", "--wait=2.5", "--json",
                                          "--trace=t.txt", "--verbose"});
    ASSERT_TRUE(parsed.options) << parsed.error;
    EXPECT_EQ(parsed.options->command, Command::Update);
    EXPECT_EQ(parsed.options->file, "fw.dat");
    EXPECT_EQ(parsed.options->device, "/dev/hidraw3");
    EXPECT_EQ(parsed.options->waitSeconds, 2.5);
    EXPECT_EQ(parsed.options->output, OutputStyle::Json);
    EXPECT_EQ(parsed.options->traceFile, "t.txt");
    EXPECT_TRUE(parsed.options->verbose);

    const auto simulated = ParseCommandLine({"list", "--simulate=model=0x1C42"});
    ASSERT_TRUE(simulated.options) << simulated.error;
    EXPECT_EQ(simulated.options->simulate, "model=0x1C42");
    EXPECT_EQ(ParseCommandLine({"update", "f", "--wait"}).options->waitSeconds, DEFAULT_WAIT_SECONDS);
    EXPECT_EQ(ParseCommandLine({"update", "f", "--simulate"}).options->simulate, "");
    EXPECT_EQ(ParseCommandLine({"sample", "f", "--size", "1M"}).options->sampleBytes, 1u << 20);
}

TEST(CommandLine, UsageErrorsSayWhatIsWrong)
{
    struct Case {
        std::vector<std::string> arguments;
        const char* error;
    };
    const Case cases[] = {
        {{"flash"}, "unknown command \"flash\""},
        {{"update"}, "update needs a FILE"},
        {{"update", "a", "b"}, "unexpected argument \"b\""},
        {{"list", "--trace=x"}, "option --trace does not go with list"},
        {{"update", "a", "--bogus"}, "unknown option --bogus"},
        {{"update", "a", "--device"}, "--device needs a value"},
        {{"update", "a", "--wait=soon"}, "--wait: \"soon\" is not a number of seconds"},
        {{"update", "a", "--json", "--quiet"}, "--json and --quiet exclude each other"},
        {{"update", "a", "--simulate=frame-ms=x"}, "--simulate: \"frame-ms=x\""},
        {{"update", "a", "--simulate", "--device=p"}, "--device and --simulate exclude each other"},
        {{"sample", "a", "--size=0"}, "--size: \"0\" is not a size"},
        {{"help", "nothing"}, "no help for unknown command \"nothing\""},
    };
    for (const Case& c : cases) {
        const auto parsed = ParseCommandLine(c.arguments);
        EXPECT_FALSE(parsed.options) << c.error;
        EXPECT_NE(parsed.error.find(c.error), std::string::npos) << parsed.error;
        const CommandRun run = RunKorvanFlash(c.arguments);
        EXPECT_EQ(run.status, ExitStatus::Usage);
        EXPECT_NE(run.err.find("korvan-flash --help"), std::string::npos);
    }
}

TEST(CommandLine, HelpNamesEveryOptionOfTheCommand)
{
    EXPECT_EQ(RunKorvanFlash({}).status, ExitStatus::Updated);
    const std::string overview = RunKorvanFlash({"--help"}).out;
    for (const char* word : {"list", "info FILE", "update FILE", "sample FILE", "Exit status", "LB + RB"})
        EXPECT_NE(overview.find(word), std::string::npos) << word;
    const std::string update = RunKorvanFlash({"update", "--help"}).out;
    for (const char* option : {"--simulate", "--device", "--wait", "--json", "--quiet", "--trace", "--verbose",
                               "drop=CMD@N", "6  a gamepad was found"})
        EXPECT_NE(update.find(option), std::string::npos) << option;
    EXPECT_EQ(RunKorvanFlash({"help", "info"}).out, RunKorvanFlash({"info", "-h"}).out);
}

} // namespace
