/*
 * Grants one gamepad to one web origin by writing a policy file into a temporary folder. Make
 * creates the folder and fills it with the text from WebHidPolicy. The files last as long as the
 * returned object, whose destructor removes them.
 */
#include "ChromiumPolicy.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <regex>

#include "update/GamepadIds.h"

namespace {

// Below the root: all of it is the rig's.
constexpr char POLICIES[] = "policies";
constexpr char POLICY_FILE[] = "managed/webhid.json";

} // namespace

bool IsWebOrigin(std::string_view text)
{
    // Only characters that need no escaping in JSON or in a URL pattern.
    static const std::regex ORIGIN(R"(https?://[A-Za-z0-9.-]+(:[0-9]{1,5})?)");
    return std::regex_match(text.begin(), text.end(), ORIGIN);
}

// Puts `origin` in unescaped, so it must have passed IsWebOrigin. JSON has no hexadecimal, so an
// ID of 0x4E51 is written as 20049.
std::string WebHidPolicy(std::string_view origin)
{
    return R"({"WebHidAllowDevicesForUrls": [{"devices": [{"vendor_id": )" + std::to_string(update::TARGET_VENDOR_ID) +
           R"(, "product_id": )" + std::to_string(update::TARGET_PRODUCT_ID) + R"(}], "urls": [")" +
           std::string(origin) + "\"]}]}\n";
}

PolicyFolderMake PolicyFolder::Make(std::string_view origin)
{
    std::unique_ptr<PolicyFolder> folder(new PolicyFolder());
    if (folder->Path().empty())
        return {nullptr, std::string("making a folder for Chromium's policy: ") + std::strerror(errno)};
    const std::filesystem::path file = std::filesystem::path(folder->Path()) / POLICIES / POLICY_FILE;
    std::error_code error;
    std::filesystem::create_directories(file.parent_path(), error);
    std::ofstream out(file);
    out << WebHidPolicy(origin);
    // Closing flushes the buffer, so a write that fails only then still shows in the check below.
    out.close();
    if (error || !out)
        return {nullptr, "writing " + file.string() + " failed"};
    return {std::move(folder), {}};
}

PolicyFolder::~PolicyFolder()
{
    // The root itself goes with TempDirectory, once empty.
    std::error_code ignored;
    if (!Path().empty())
        std::filesystem::remove_all(std::filesystem::path(Path()) / POLICIES, ignored);
}
