#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include "WaitingEventTarget.h"
#include "platform/hid/linux/LinuxHidBackend.h"

namespace platform::hid::hidraw {
namespace {

// No new file descriptor can be made while it lives: the limit drops to the
// lowest free descriptor number. (Lower would make poll() of more descriptors
// than the limit fail in every thread.)
class DescriptorLimit {
public:
    DescriptorLimit()
    {
        ::getrlimit(RLIMIT_NOFILE, &m_saved);
        const int lowestFree = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
        ::close(lowestFree);
        rlimit exhausted = m_saved;
        exhausted.rlim_cur = static_cast<rlim_t>(lowestFree);
        ::setrlimit(RLIMIT_NOFILE, &exhausted);
    }
    ~DescriptorLimit() { ::setrlimit(RLIMIT_NOFILE, &m_saved); }
    DescriptorLimit(const DescriptorLimit&) = delete;
    DescriptorLimit& operator=(const DescriptorLimit&) = delete;

private:
    rlimit m_saved{};
};

TEST(HotplugMonitor, SubscribeIsNullWhileTheSystemRefusesAMonitorAndWorksAfterwards)
{
    LinuxHidBackend backend;
    WaitingEventTarget target;
    {
        const DescriptorLimit noDescriptors;
        EXPECT_FALSE(backend.Subscribe(target));
    }
    EXPECT_TRUE(backend.Subscribe(target));
}

} // namespace
} // namespace platform::hid::hidraw
