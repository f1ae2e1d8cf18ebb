// korvan-flash.exe and korvan-update.exe as Windows describes them: the
// project's version and each program's names in the version resource, and
// the manifest the loader runs each under. CTest runs this program in the
// folder the two are built in.

#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <regex>
#include <string>
#include <vector>

#include "ProgramFile.h"

namespace {

struct Program {
    std::string name;
    std::string description;
    // What the program's manifest asks of Windows beyond what both ask.
    std::vector<std::string> ownSettings;
};

void PrintTo(const Program& program, std::ostream* out)
{
    *out << program.name;
}

// What both programs ask of Windows: UTF-8 as the ANSI code page, paths over
// 260 characters, and no more rights than the user's.
const std::vector<std::string> SETTINGS_OF_BOTH = {
    R"(<activeCodePage [^>]*>UTF-8</activeCodePage>)",
    R"(<longPathAware [^>]*>true</longPathAware>)",
    R"(<requestedExecutionLevel level="asInvoker")",
};

class ProgramResourcesTest : public testing::TestWithParam<Program> {
protected:
    std::string File() const { return GetParam().name + ".exe"; }
    std::filesystem::path Path() const { return std::filesystem::absolute(File()); }
};

TEST_P(ProgramResourcesTest, CarriesTheProjectVersion)
{
    EXPECT_EQ(FixedFileVersion(Path()), KORVAN_VERSION ".0.0");
    EXPECT_EQ(VersionString(Path(), L"FileVersion"), KORVAN_VERSION);
    EXPECT_EQ(VersionString(Path(), L"ProductVersion"), KORVAN_VERSION);
}

TEST_P(ProgramResourcesTest, NamesTheProductTheProgramAndWhatItDoes)
{
    EXPECT_EQ(VersionString(Path(), L"ProductName"), "Korvan Update");
    EXPECT_EQ(VersionString(Path(), L"FileDescription"), GetParam().description);
    EXPECT_EQ(VersionString(Path(), L"OriginalFilename"), File());
}

TEST_P(ProgramResourcesTest, HasAManifestWithEverySettingItNeeds)
{
    const std::string manifest = ApplicationManifest(Path()).value_or("");
    std::vector<std::string> settings = SETTINGS_OF_BOTH;
    settings.insert(settings.end(), GetParam().ownSettings.begin(), GetParam().ownSettings.end());
    for (const std::string& setting : settings)
        EXPECT_TRUE(std::regex_search(manifest, std::regex(setting))) << setting << " is not in:\n" << manifest;
}

INSTANTIATE_TEST_SUITE_P(
    BothPrograms, ProgramResourcesTest,
    testing::Values(Program{"korvan-flash", "Update the Korvan gamepad's firmware from the command line", {}},
                    // The dialog: the current look of its controls, sharp at every scale.
                    Program{"korvan-update",
                            "Update the Korvan gamepad's firmware from a dialog",
                            {R"(name="Microsoft.Windows.Common-Controls" version="6\.0\.0\.0")",
                             R"(<dpiAwareness [^>]*>PerMonitorV2)"}}),
    [](const testing::TestParamInfo<Program>& program) {
        std::string name = program.param.name;
        std::erase(name, '-');
        return name;
    });

} // namespace
