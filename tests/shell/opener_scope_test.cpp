#include "shell/opener_scope.hpp"

#include <gtest/gtest.h>

namespace brindmoor::shell {
namespace {

struct OpenCase {
    const char* url;
    bool allowed;
};

class OpenerScopeTest : public testing::TestWithParam<OpenCase> {};

TEST_P(OpenerScopeTest, OpensOnlyWebMailAndPhoneLinks) {
    const auto verdict = check_openable(GetParam().url);
    EXPECT_EQ(verdict.has_value(), GetParam().allowed) << GetParam().url;
    if (!GetParam().allowed) {
        EXPECT_EQ(verdict.error(), std::string("Not allowed to open url ") + GetParam().url);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Urls, OpenerScopeTest,
    testing::Values(OpenCase{"https://brindmoor.com/help", true}, OpenCase{"http://example.com", true},
                    OpenCase{"HTTPS://EXAMPLE.COM/", true}, OpenCase{"mailto:help@brindmoor.com", true},
                    OpenCase{"tel:+441234567", true}, OpenCase{"file:///etc/passwd", false},
                    OpenCase{"javascript:alert(1)", false}, OpenCase{"brindmoor://tone/abc", false},
                    OpenCase{"https:relative", false}, OpenCase{"httpx://example.com", false},
                    OpenCase{"/usr/bin/xterm", false}, OpenCase{"https://example.com/\nInjected", false},
                    OpenCase{"", false}));

}  // namespace
}  // namespace brindmoor::shell
