// A test of the real plumbing that this machine cannot run: skipped with its
// reason, except under CI, where it fails.

#include "PlumbingSkip.h"

#include <gtest/gtest-spi.h>

#include <optional>
#include <ostream>
#include <string>

#include <stdlib.h>

namespace {

using testing::TestPartResult;

constexpr char REASON[] = "/dev/fuse is not usable: No such file or directory";

// CI as one case has it, and as it was again afterwards.
class ScopedCi {
public:
    explicit ScopedCi(const char* value)
    {
        if (const char* before = std::getenv("CI"))
            m_before = before;
        Set(value);
    }
    ~ScopedCi() { Set(m_before ? m_before->c_str() : nullptr); }
    ScopedCi(const ScopedCi&) = delete;
    ScopedCi& operator=(const ScopedCi&) = delete;

private:
    static void Set(const char* value)
    {
        if (value)
            ::setenv("CI", value, 1);
        else
            ::unsetenv("CI");
    }

    std::optional<std::string> m_before;
};

// A test body on a machine without FUSE; nothing after the skip may run.
void BodyWithoutFuse()
{
    SKIP_WITHOUT_PLUMBING(std::string(REASON));
    ADD_FAILURE() << "the test went on";
}

struct Case {
    const char* name;
    const char* ci; // null: not set
    TestPartResult::Type reported;
};

// Its name in the case's own name.
void PrintTo(const Case& c, std::ostream* out)
{
    *out << c.name;
}

class PlumbingSkip : public testing::TestWithParam<Case> {};

TEST_P(PlumbingSkip, EndsTheTestWithTheReasonAsASkipOrUnderCiAsAFailure)
{
    testing::TestPartResultArray results;
    {
        const ScopedCi ci(GetParam().ci);
        const testing::ScopedFakeTestPartResultReporter reporter(
            testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &results);
        BodyWithoutFuse();
    }
    ASSERT_EQ(results.size(), 1);
    const TestPartResult& result = results.GetTestPartResult(0);
    EXPECT_EQ(result.type(), GetParam().reported);
    EXPECT_NE(std::string(result.message()).find(REASON), std::string::npos) << result.message();
}

INSTANTIATE_TEST_SUITE_P(CiValues, PlumbingSkip,
                         testing::Values(Case{"CiNotSet", nullptr, TestPartResult::kSkip},
                                         Case{"CiEmpty", "", TestPartResult::kSkip},
                                         Case{"CiFalse", "false", TestPartResult::kSkip},
                                         Case{"CiTrue", "true", TestPartResult::kFatalFailure}),
                         [](const testing::TestParamInfo<Case>& ci) { return std::string(ci.param.name); });

} // namespace
