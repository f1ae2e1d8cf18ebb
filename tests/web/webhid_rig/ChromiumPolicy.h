#pragma once
// Chromium's managed policy that grants the gamepad to a web origin, so that
// navigator.hid.getDevices() lists it without the chooser a headless browser
// cannot show.

#include <memory>
#include <string>
#include <string_view>

#include "TempDirectory.h"

// Where Debian's Chromium reads its policies from: policies/managed/*.json.
inline constexpr char CHROMIUM_POLICY_ROOT[] = "/etc/chromium";

// scheme://host[:port], nothing after: what a policy's URL pattern takes.
bool IsWebOrigin(std::string_view text);

// The policy file's text for the gamepad's IDs and `origin` (a web origin).
std::string WebHidPolicy(std::string_view origin);

class PolicyFolder;

struct PolicyFolderMake {
    std::unique_ptr<PolicyFolder> folder; // null when it could not be made
    std::string error;                    // why not
};

// A folder laid out as CHROMIUM_POLICY_ROOT holding only the policy for
// `origin`; removed with everything in it when it goes.
class PolicyFolder {
public:
    static PolicyFolderMake Make(std::string_view origin);
    ~PolicyFolder();
    PolicyFolder(const PolicyFolder&) = delete;
    PolicyFolder& operator=(const PolicyFolder&) = delete;

    const std::string& Path() const { return m_root.Path(); }

private:
    PolicyFolder() = default;

    TempDirectory m_root{"korvan-chromium-policy"};
};
