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
    ASSERT_EQ(verdict.has_value(), GetParam().allowed) << GetParam().url;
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

// In scope, but the desktop's handler would act on more than the link shows.
INSTANTIATE_TEST_SUITE_P(
    RiskyInScope, OpenerScopeTest,
    testing::Values(OpenCase{"mailto:help@brindmoor.com?subject=Hi&body=Tone", true},
                    OpenCase{"mailto:help@brindmoor.com?attach=/home/me/.ssh/id_ed25519", false},
                    OpenCase{"mailto:help@brindmoor.com?subject=Hi&ATTACH=~/library.json", false},
                    OpenCase{"mailto:help@brindmoor.com?%61ttach=file:///etc/passwd", false},
                    OpenCase{"mailto:?attachment=/etc/passwd", false},
                    OpenCase{"mailto:help@brindmoor.com?body=attach=x", true},
                    OpenCase{"https://user:password@brindmoor.com/", false},
                    OpenCase{"http://brindmoor.com@evil.example/", false},
                    OpenCase{"https://brindmoor.com/profile/@guitarist", true},
                    OpenCase{"https://brindmoor.com/?mail=a@b.com", true},
                    OpenCase{"https://brindmoor.com#@evil.example", true}));

}  // namespace
}  // namespace brindmoor::shell
