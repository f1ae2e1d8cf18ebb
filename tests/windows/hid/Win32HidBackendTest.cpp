// The backend on Wine's HID stack, which presents virtual HID devices of its own.

#include <gtest/gtest.h>

#include <cctype>
#include <memory>
#include <string>

#include "platform/hid/win32/Win32HidBackend.h"

using platform::hid::Access;
using platform::hid::DeviceEventTarget;
using platform::hid::OpenError;
using platform::hid::win32::HidApi;
using platform::hid::win32::Win32HidBackend;

namespace {

// These tests look only at subscriptions and how they end, so the target drops every event it is
// given.
class IgnoredEvents final : public DeviceEventTarget {
public:
    void OnDeviceEvent(std::uint16_t) override {}
};

// The backend on the prefix's hid.dll and setupapi.dll; null, with a failure
// recorded, without them.
std::unique_ptr<Win32HidBackend> SystemBackend()
{
    std::string failure;
    // Load explains a failure through its argument. The check is an EXPECT because gtest's ASSERT
    // macros cannot be used in a function that returns a value; each test therefore asserts the
    // returned pointer before using it.
    auto api = HidApi::Load(failure);
    EXPECT_TRUE(api) << failure;
    return api ? std::make_unique<Win32HidBackend>(std::move(api)) : nullptr;
}

} // namespace

TEST(Win32HidBackend, ListsThePresentInterfacesWithTheIdsTheyAnswerWhenOpened)
{
    const auto backend = SystemBackend();
    ASSERT_TRUE(backend);
    const auto interfaces = backend->ListInterfaces();
    ASSERT_FALSE(interfaces.empty()) << "Wine presents HID devices of its own";
    std::size_t opened = 0;
    for (const auto& listed : interfaces) {
        SCOPED_TRACE(listed.path);
        const auto probe = backend->Open(listed.path, Access::ReadWrite);
        if (!probe.handle)
            continue; // held by another program of the prefix
        ++opened;
        const auto ids = probe.handle->Ids();
        ASSERT_TRUE(ids.has_value());
        // A listing may leave the ids out, and then there is nothing to compare.
        if (listed.knownIds) {
            EXPECT_EQ(*listed.knownIds, *ids);
        }
    }
    // Interfaces that do not open are skipped above, so without this check a run that opened none
    // would pass with no ids compared.
    EXPECT_GT(opened, 0u);
}

TEST(Win32HidBackend, OpensEachKindOfAccessOnAListedInterface)
{
    const auto backend = SystemBackend();
    ASSERT_TRUE(backend);
    const auto interfaces = backend->ListInterfaces();
    ASSERT_FALSE(interfaces.empty());
    for (const Access access : {Access::ReadWrite, Access::WriteOnly, Access::ReadOnly}) {
        // Each result goes out of scope at the end of its pass, so this test no longer holds the
        // last one when it tries the next kind of access.
        const auto opened = backend->Open(interfaces.front().path, access);
        EXPECT_EQ(opened.error, OpenError::None);
        EXPECT_NE(opened.handle, nullptr);
    }
}

TEST(Win32HidBackend, FindsNothingAtAPathThatDoesNotExist)
{
    const auto backend = SystemBackend();
    ASSERT_TRUE(backend);
    const std::string missing = R"(\\?\hid#vid_0000&pid_0000#0&0000&0&0#{4d1e55b2-f16f-11cf-88cb-001111000030})";
    const auto opened = backend->Open(missing, Access::ReadWrite);
    EXPECT_EQ(opened.handle, nullptr);
    EXPECT_EQ(opened.error, OpenError::NotFound);
}

TEST(Win32HidBackend, SubscribesAndUnsubscribesCleanly)
{
    const auto backend = SystemBackend();
    ASSERT_TRUE(backend);
    IgnoredEvents first;
    IgnoredEvents second;
    auto firstSubscription = backend->Subscribe(first);
    auto secondSubscription = backend->Subscribe(second);
    EXPECT_NE(firstSubscription, nullptr);
    EXPECT_NE(secondSubscription, nullptr);
    // The second subscription still stands here, so one is ended while the same backend serves
    // another.
    firstSubscription.reset();
    secondSubscription.reset();
}

TEST(Win32HidBackend, EndsItsDeliveryThreadWhenItGoes)
{
    IgnoredEvents target;
    auto backend = SystemBackend();
    ASSERT_TRUE(backend);
    auto subscription = backend->Subscribe(target);
    ASSERT_NE(subscription, nullptr);
    // The subscription goes before the backend that gave it. There is no value to check: the test
    // passes by getting through both resets, and a backend that waited forever for its thread
    // would hang in the second.
    subscription.reset();
    backend.reset();
}

TEST(Win32HidBackend, WatchesInSeveralBackendsAtOnce)
{
    const auto first = SystemBackend();
    const auto second = SystemBackend();
    ASSERT_TRUE(first && second);
    // Locals go in reverse order: both subscriptions end first, then the target they refer to,
    // then the two backends.
    IgnoredEvents target;
    const auto firstSubscription = first->Subscribe(target);
    const auto secondSubscription = second->Subscribe(target);
    EXPECT_NE(firstSubscription, nullptr);
    EXPECT_NE(secondSubscription, nullptr);
}

TEST(Win32HidBackend, AClaimHoldsAnInterfaceAgainstEveryOtherUnderAnySpellingUntilItGoes)
{
    const auto backend = SystemBackend();
    ASSERT_TRUE(backend);
    const std::string path = R"(\\?\hid#vid_4e51&pid_0b73#7&1a2b3c&0&0000#{4d1e55b2-f16f-11cf-88cb-001111000030})";
    std::string shouted = path;
    for (char& c : shouted)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    auto first = backend->Claim(path);
    ASSERT_TRUE(first.claim) << first.systemReason;
    // While the first claim lives, the exact spelling and the upper-case one must both be refused.
    for (const std::string& name : {path, shouted}) {
        SCOPED_TRACE(name);
        const auto second = backend->Claim(name);
        EXPECT_FALSE(second.claim);
        EXPECT_EQ(second.error, OpenError::Busy);
    }
    // This claim is a temporary that ends with the statement, so nothing needs releasing.
    EXPECT_TRUE(backend->Claim(path + "-other").claim) << "another interface is free";
    first.claim.reset();
    EXPECT_TRUE(backend->Claim(path).claim) << "let go";
}
