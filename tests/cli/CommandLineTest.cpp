/*
 * Arguments are checked at two levels. ParseCommandLine turns the words into either options or an
 * error text, so a test looks at parsed.options before it reads a field and at parsed.error when
 * parsing must fail. RunKorvanFlash takes the same words through the program and gives its exit
 * status, standard output and standard error. The tables pair argument lists with the expected
 * result, and many cases settle which word belongs to an option and which is the FILE.
 */
#include <gtest/gtest.h>

#include "CommandRunner.h"
#include "cli/CommandLine.h"

namespace cli {
namespace {

TEST(CommandLine, ReadsEachCommandsOptions)
{
    // Mixes both ways of giving a value: --device takes the next word, while --wait and --trace
    // carry theirs after an equals sign.
    const auto parsed = ParseCommandLine(
        {"update", "fw.dat", "--device", "/dev/hidraw3", "--wait=2.5", "--json", "--trace=t.txt", "--verbose"});
    ASSERT_TRUE(parsed.options) << parsed.error;
    EXPECT_EQ(parsed.options->command, Command::Update);
    EXPECT_EQ(parsed.options->file, "fw.dat");
    EXPECT_EQ(parsed.options->devices, std::vector<std::string>{"/dev/hidraw3"});
    EXPECT_EQ(parsed.options->waitSeconds, 2.5);
    EXPECT_EQ(parsed.options->output, OutputStyle::Json);
    EXPECT_EQ(parsed.options->traceFile, "t.txt");
    EXPECT_EQ(parsed.options->verbosity, 1);

    const auto simulated = ParseCommandLine({"list", "--simulate=model=0x1C42"});
    ASSERT_TRUE(simulated.options) << simulated.error;
    EXPECT_EQ(simulated.options->simulate, "model=0x1C42");
    // A bare --wait is not an error; it stands for the default time.
    EXPECT_EQ(ParseCommandLine({"update", "f", "--wait"}).options->waitSeconds, DEFAULT_WAIT_SECONDS);
    EXPECT_EQ(ParseCommandLine({"update", "f", "--simulate"}).options->simulate, "");
    // Size suffixes are binary: 1M is 1 << 20, or 1048576 bytes.
    EXPECT_EQ(ParseCommandLine({"sample", "f", "--size", "1M"}).options->sampleBytes, 1u << 20);
}

TEST(CommandLine, TakesAValueAfterAnEqualsSignOrAsTheNextArgument)
{
    // The three lists must parse alike. In the last one the options come first, so "5" has to be
    // taken by --wait and must not become the FILE.
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{"update", "fw.dat", "--device=/dev/hidraw3", "--wait=5", "--trace=t.txt"},
          {"update", "fw.dat", "--device", "/dev/hidraw3", "--wait", "5", "--trace", "t.txt"},
          {"update", "--wait", "5", "--device", "/dev/hidraw3", "--trace", "t.txt", "fw.dat"}}) {
        const auto parsed = ParseCommandLine(arguments);
        ASSERT_TRUE(parsed.options) << parsed.error;
        EXPECT_EQ(parsed.options->file, "fw.dat");
        EXPECT_EQ(parsed.options->devices, std::vector<std::string>{"/dev/hidraw3"});
        EXPECT_EQ(parsed.options->waitSeconds, 5);
        EXPECT_EQ(parsed.options->traceFile, "t.txt");
    }
}

TEST(CommandLine, DeviceMayBeGivenAgainForMoreGamepads)
{
    const auto parsed = ParseCommandLine({"update", "fw.dat", "--device", "/dev/hidraw3", "--device=/dev/hidraw5"});
    ASSERT_TRUE(parsed.options) << parsed.error;
    // Repeating --device adds to the list in the order given; it does not replace the earlier
    // path.
    EXPECT_EQ(parsed.options->devices, (std::vector<std::string>{"/dev/hidraw3", "/dev/hidraw5"}));
    EXPECT_TRUE(parsed.options->SeveralGamepads());

    const auto all = ParseCommandLine({"update", "fw.dat", "--all", "--count", "4", "--wait"});
    ASSERT_TRUE(all.options) << all.error;
    EXPECT_TRUE(all.options->all);
    EXPECT_EQ(all.options->count, 4u);
    // Two named devices and --all both count as several gamepads, whatever number is really
    // connected.
    EXPECT_TRUE(all.options->SeveralGamepads());
}

TEST(CommandLine, AnOptionalValueLeavesTheFileItsArgument)
{
    // The value of --wait is optional, so the word after it is ambiguous. "5" in the test above
    // reads as a number and is taken, but "fw.dat" does not and stays the FILE.
    const auto waiting = ParseCommandLine({"update", "--wait", "fw.dat"});
    ASSERT_TRUE(waiting.options) << waiting.error;
    EXPECT_EQ(waiting.options->file, "fw.dat");
    EXPECT_EQ(waiting.options->waitSeconds, DEFAULT_WAIT_SECONDS);
    // --simulate leaves the next word alone in the same way; settings for it are attached with an
    // equals sign, as in --simulate=model=0x1C42.
    const auto simulated = ParseCommandLine({"update", "--simulate", "fw.dat"});
    ASSERT_TRUE(simulated.options) << simulated.error;
    EXPECT_EQ(simulated.options->file, "fw.dat");
    EXPECT_EQ(simulated.options->simulate, "");
}

TEST(CommandLine, TwoDashesEndTheOptionsOfEveryCommand)
{
    // An empty error marks a case that must parse; file is compared only then.
    struct Case {
        std::vector<std::string> arguments;
        std::string file;  // what the command took for its FILE, when it parsed
        std::string error; // else
    };
    // Only the first "--" ends the options, so in "update -- --" the second one is the FILE. After
    // it, even a known option such as --json is a plain word: it becomes the FILE if none was
    // given yet, and is unexpected if there is one or if the command takes none, as with list. In
    // "update --simulate --" nothing is left for the FILE.
    const Case cases[] = {
        {{"update", "--json", "--", "--quiet.dat"}, "--quiet.dat", ""},
        {{"update", "--simulate", "--", "-x.dat"}, "-x.dat", ""},
        {{"update", "--", "--"}, "--", ""},
        {{"info", "--", "-x.dat"}, "-x.dat", ""},
        {{"sample", "--", "-s.dat"}, "-s.dat", ""},
        {{"update", "--", "fw.dat", "--json"}, "", "unexpected argument \"--json\""},
        {{"list", "--", "--json"}, "", "unexpected argument \"--json\""},
        {{"sample", "--", "s.dat", "--size", "1K"}, "", "unexpected argument \"--size\""},
        {{"update", "fw.dat", "--", "other.dat"}, "", "unexpected argument \"other.dat\""},
        {{"update", "--simulate", "--"}, "", "update needs a FILE"},
    };
    for (const Case& c : cases) {
        const auto parsed = ParseCommandLine(c.arguments);
        // The last argument names the failing case in the test output.
        SCOPED_TRACE(c.arguments.back());
        if (c.error.empty()) {
            ASSERT_TRUE(parsed.options) << parsed.error;
            EXPECT_EQ(parsed.options->file, c.file);
        } else {
            EXPECT_FALSE(parsed.options);
            EXPECT_EQ(parsed.error, c.error);
        }
    }
    const auto json = ParseCommandLine({"update", "--json", "--", "--quiet.dat"});
    EXPECT_EQ(json.options->output, OutputStyle::Json) << "options before the two dashes count";
    const auto simulated = ParseCommandLine({"update", "--simulate", "--", "-x.dat"});
    EXPECT_EQ(simulated.options->simulate, "") << "an optional value does not take the two dashes";
    // The COMMAND of help follows the same rule as a FILE.
    const auto help = ParseCommandLine({"help", "--", "update"});
    ASSERT_TRUE(help.options) << help.error;
    EXPECT_EQ(help.options->helpFor, Command::Update);
}

TEST(CommandLine, AFileWhoseNameStartsWithASlashIsAFileOnEverySystem)
{
    // Windows programs often read a leading slash as an option. Here only dashes introduce
    // options.
    const auto parsed = ParseCommandLine({"update", "/images/fw.dat"});
    ASSERT_TRUE(parsed.options) << parsed.error;
    EXPECT_EQ(parsed.options->file, "/images/fw.dat");
}

TEST(CommandLine, ShortOptionsStandForQuietAndVerbose)
{
    const auto parsed = ParseCommandLine({"update", "fw.dat", "-q", "-v"});
    ASSERT_TRUE(parsed.options) << parsed.error;
    EXPECT_EQ(parsed.options->output, OutputStyle::Quiet);
    EXPECT_EQ(parsed.options->verbosity, 1);
    // -v is accepted by list as well as by update.
    EXPECT_EQ(ParseCommandLine({"list", "-v"}).options->verbosity, 1);
}

TEST(CommandLine, VersionPrintsTheProjectsVersion)
{
    const CommandRun run = RunKorvanFlash({"--version"});
    EXPECT_EQ(run.status, ExitStatus::Success);
    // KORVAN_VERSION must be a string literal, because it is joined to its neighbours at compile
    // time.
    EXPECT_EQ(run.out, "korvan-flash " KORVAN_VERSION "\n");
    EXPECT_TRUE(run.err.empty());
}

TEST(CommandLine, WithoutArgumentsPrintsTheUsageToStandardErrorAsAUsageError)
{
    const CommandRun run = RunKorvanFlash({});
    EXPECT_EQ(run.status, ExitStatus::Usage);
    // Standard output stays empty, so a program reading it from a pipe does not mistake the usage
    // text for a result.
    EXPECT_TRUE(run.out.empty());
    EXPECT_EQ(run.err, HelpText(std::nullopt));
}

TEST(CommandLine, InfoTakesOnlyTheOptionsItUses)
{
    // --simulate is a known option, so the error says that it does not go with this command
    // instead of calling it unknown.
    const auto parsed = ParseCommandLine({"info", "fw.dat", "--simulate"});
    EXPECT_FALSE(parsed.options);
    EXPECT_EQ(parsed.error, "option --simulate does not go with info");
}

TEST(CommandLine, UsageErrorsSayWhatIsWrong)
{
    struct Case {
        std::vector<std::string> arguments;
        const char* error;
        const char* help; // the help the error points to
    };
    // The help pointed to depends on how far parsing got: a word that is no command leads to the
    // general help, and a mistake after a known command leads to that command's own help. The
    // cases also fix limits: --count accepts 1 to 127, so 0 is refused, and a simulated count of
    // 17 is already too many.
    const Case cases[] = {
        {{"flash"}, "unknown command \"flash\"", "korvan-flash --help"},
        {{"--bogus"}, "unknown option --bogus", "korvan-flash --help"},
        {{"update"}, "update needs a FILE", "korvan-flash update --help"},
        {{"update", "", "--wait"}, "update needs a FILE", "korvan-flash update --help"},
        {{"update", "a", "b"}, "unexpected argument \"b\"", "korvan-flash update --help"},
        {{"list", "--trace=x"}, "option --trace does not go with list", "korvan-flash list --help"},
        {{"update", "a", "--bogus"}, "unknown option --bogus", "korvan-flash update --help"},
        {{"update", "a", "--device"}, "--device needs a value", "korvan-flash update --help"},
        {{"update", "a", "--json=yes"}, "--json takes no value", "korvan-flash update --help"},
        {{"update", "a", "--wait=soon"}, "--wait: \"soon\" is not a number of seconds", "korvan-flash update --help"},
        {{"update", "a", "--json", "--quiet"}, "--json and --quiet exclude each other", "korvan-flash update --help"},
        {{"update", "a", "--simulate=frame-ms=x"}, "--simulate: \"frame-ms=x\"", "korvan-flash update --help"},
        {{"update", "a", "--simulate", "--device=p"},
         "--device and --simulate exclude each other",
         "korvan-flash update --help"},
        {{"update", "a", "--all", "--device=p"}, "--all and --device exclude each other", "korvan-flash update --help"},
        {{"update", "a", "--count=2"}, "--count goes with --all", "korvan-flash update --help"},
        {{"update", "a", "--force"}, "--force goes with --trace", "korvan-flash update --help"},
        {{"update", "a", "--all", "--count=0"},
         "--count: \"0\" is not a number of gamepads from 1 to 127",
         "korvan-flash update --help"},
        {{"update", "a", "--all", "--simulate=count=17"}, "--simulate: \"count=17\"", "korvan-flash update --help"},
        {{"sample", "a", "--size=0"}, "--size: \"0\" is not a size", "korvan-flash sample --help"},
        {{"help", "nothing"}, "no help for unknown command \"nothing\"", "korvan-flash help --help"},
    };
    for (const Case& c : cases) {
        const auto parsed = ParseCommandLine(c.arguments);
        EXPECT_FALSE(parsed.options) << c.error;
        // Searched for, not compared, since some entries hold just the start of the message, such
        // as --simulate: "frame-ms=x".
        EXPECT_NE(parsed.error.find(c.error), std::string::npos) << parsed.error;
        // Runs the same words through the program, because the exit status and the line pointing
        // to the help are not part of parsed.error.
        const CommandRun run = RunKorvanFlash(c.arguments);
        EXPECT_EQ(run.status, ExitStatus::Usage);
        EXPECT_NE(run.err.find("Run '" + std::string(c.help) + "'"), std::string::npos) << run.err;
    }
}

TEST(CommandLine, HelpNamesEveryOptionOfTheCommand)
{
    const std::string overview = RunKorvanFlash({"--help"}).out;
    // These are fragments that must occur somewhere in the text, so the layout of the help may
    // change without breaking the test.
    for (const char* word : {"list", "info FILE", "update FILE", "sample FILE", "Exit status", "LB + RB"})
        EXPECT_NE(overview.find(word), std::string::npos) << word;
    const std::string update = RunKorvanFlash({"update", "--help"}).out;
    // The last entry is a line from the list of exit statuses, spaces included; the others are
    // option names.
    for (const char* option :
         {"--simulate", "--device", "--wait", "--json", "--quiet", "--trace", "--verbose", "6  a gamepad was found"})
        EXPECT_NE(update.find(option), std::string::npos) << option;
    // Both ways of asking must give the same text.
    EXPECT_EQ(RunKorvanFlash({"help", "info"}).out, RunKorvanFlash({"info", "-h"}).out);
}

} // namespace
} // namespace cli
