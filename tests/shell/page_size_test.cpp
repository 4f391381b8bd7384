// The size of the page itself in the real window.

#include "shell/window_fixture.hpp"

namespace brindmoor::shell {
namespace {

struct PageSizeCase {
    std::string name;
    int width;
    int height;
    std::string expected_json;
};

class PageSizeTest : public WindowTest, public testing::WithParamInterface<PageSizeCase> {};

// Whatever frame the window draws (a solid border without a compositor), the
// page itself gets the asked size, and never less than the minimum.
TEST_P(PageSizeTest, ThePageGetsTheWindowSizeItAskedFor) {
    WindowSettings settings = window_settings();
    settings.width = GetParam().width;
    settings.height = GetParam().height;
    run_window(settings,
               {{"inner size", "return [window.innerWidth, window.innerHeight];", GetParam().expected_json}});
}

INSTANTIATE_TEST_SUITE_P(Sizes, PageSizeTest,
                         testing::Values(PageSizeCase{"opening_size", 980, 720, "[980,720]"},
                                         PageSizeCase{"below_the_minimum", 300, 200, "[760,560]"}),
                         [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace brindmoor::shell
