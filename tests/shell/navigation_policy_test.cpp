#include "shell/navigation_policy.hpp"

#include <gtest/gtest.h>

namespace brindmoor::shell {
namespace {

struct NavigationCase {
    const char* name;
    bool debug_build;
    const char* url;
    bool new_window;
    bool clicked_by_user;
    NavigationVerdict verdict;
};

class NavigationPolicyTest : public testing::TestWithParam<NavigationCase> {};

TEST_P(NavigationPolicyTest, KeepsTheWindowOnTheFrontEnd) {
    const NavigationCase& c = GetParam();
    const NavigationRequest request{
        .url = c.url, .new_window = c.new_window, .clicked_by_user = c.clicked_by_user};
    EXPECT_EQ(decide_navigation(request, front_end_gate(c.debug_build)), c.verdict);
}

constexpr auto kLoad = NavigationVerdict::load;
constexpr auto kOpen = NavigationVerdict::open_externally;
constexpr auto kRefuse = NavigationVerdict::refuse;

INSTANTIATE_TEST_SUITE_P(
    Requests, NavigationPolicyTest,
    testing::Values(
        NavigationCase{"front_end_page", false, "http://localhost:14701/index.html", false, false, kLoad},
        NavigationCase{"front_end_reload_by_script", false, "http://localhost:14701/library?x#y", false,
                       false, kLoad},
        NavigationCase{"front_end_in_a_new_window", false, "http://localhost:14701/index.html", true, true,
                       kOpen},
        NavigationCase{"front_end_in_a_new_window_by_script", false, "http://localhost:14701/", true, false,
                       kRefuse},
        NavigationCase{"script_to_a_remote_site", false, "https://example.com/", false, false, kRefuse},
        NavigationCase{"user_clicks_a_remote_link", false, "https://example.com/help", false, true, kOpen},
        NavigationCase{"user_clicks_a_blank_target_link", false, "http://example.com/", true, true, kOpen},
        NavigationCase{"user_clicks_a_mail_link", false, "mailto:help@brindmoor.com", false, true, kOpen},
        NavigationCase{"user_clicks_a_phone_link", false, "tel:+441234567", false, true, kOpen},
        NavigationCase{"script_opens_a_window", false, "https://example.com/", true, false, kRefuse},
        NavigationCase{"user_clicks_a_file_link", false, "file:///etc/passwd", false, true, kRefuse},
        NavigationCase{"dropped_file", false, "file:///home/user/tone.json", false, false, kRefuse},
        NavigationCase{"user_clicks_another_scheme", false, "brindmoor://tone/abc", false, true, kRefuse},
        NavigationCase{"javascript_link", false, "javascript:alert(1)", false, true, kRefuse},
        NavigationCase{"blank_page", false, "about:blank", false, false, kRefuse},
        NavigationCase{"data_page", false, "data:text/html,<p>hi</p>", false, false, kRefuse},
        NavigationCase{"same_host_other_port", false, "http://localhost:14702/index.html", false, false,
                       kRefuse},
        NavigationCase{"loopback_address_is_another_origin", false, "http://127.0.0.1:14701/", false, false,
                       kRefuse},
        NavigationCase{"user_information_disguise", false, "http://localhost:14701@example.com/", false,
                       false, kRefuse},
        NavigationCase{"development_server_in_a_debug_build", true, "http://localhost:5173/", false, false,
                       kLoad},
        NavigationCase{"development_server_in_a_release_build", false, "http://localhost:5173/", false, false,
                       kRefuse}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace brindmoor::shell
