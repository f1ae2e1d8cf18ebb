#pragma once
// A test against logind mocked on a private system bus: skipped where this
// machine lacks dbus-daemon or python3-dbusmock (failed under CI).

#include <gtest/gtest.h>

#include <optional>

#include "PlumbingSkip.h"
#include "PrivateSystemBus.h"
#include "platform/power/KeepMachineUp.h"

class MockedLogind : public ::testing::Test {
protected:
    void SetUp() override
    {
        bus.emplace(PrivateSystemBus::Logind::Mocked);
        if (!bus->Missing().empty())
            SKIP_WITHOUT_PLUMBING(bus->Missing());
        ASSERT_EQ(bus->StartFailure(), "");
    }

    // The lock the updater takes: what it blocks, who asks, why, and how.
    static Inhibitor UpdatersLock()
    {
        return {"sleep:shutdown:idle", std::string(platform::power::WHO), std::string(platform::power::WHY), "block"};
    }

    std::optional<PrivateSystemBus> bus;
};
