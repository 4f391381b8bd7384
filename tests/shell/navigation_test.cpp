// The window stays on the front end: loads, links and windows the page asks for
// in the real window, against a foreign site on another loopback origin.

#include <algorithm>

#include "shell/window_fixture.hpp"
#include "support/http/loopback_http_server.hpp"

namespace brindmoor::shell {
namespace {

// Does the action and answers where the page is.
std::string then_where(const std::string& action) {
    return action + " return location.href;";
}

// Clicks a new link to the URL, as the user would (scripts run by the test count
// as the user's actions).
std::string click_link(const std::string& url) {
    return "const link = document.createElement('a'); link.href = '" + url +
           "'; document.body.append(link); link.click();";
}

// Clicks the link from a page event of its own (an image that fails to load),
// which no user started.
std::string click_link_from_page_event(const std::string& url) {
    return "const link = document.createElement('a'); link.href = '" + url +
           "'; document.body.append(link);"
           "await new Promise((done) => { const image = new Image();"
           " image.onerror = () => { link.click(); done(); }; image.src = '/missing-image.png'; });";
}

std::string json_text(const std::string& text) {
    return "\"" + text + "\"";
}

TEST_F(WindowTest, TheWindowLoadsOnlyTheFrontEndAndSendsUserLinksToTheOpener) {
    test::LoopbackHttpServer foreign;
    foreign.set_handler([](const test::RecordedRequest&) {
        return test::ScriptedResponse{.status = 200,
                                      .body = "<!DOCTYPE html><p>foreign</p>",
                                      .headers = {{"Content-Type", "text/html"}}};
    });
    const std::string site = foreign.base_url();
    const std::string here = json_text(page_url);
    const auto refused = [](const std::string& url) {
        return [url] { return logged("refused navigation to " + url); };
    };
    const auto opened = [this](const std::string& url) {
        return [this, url] { return std::ranges::find(opened_urls, url) != opened_urls.end(); };
    };

    run_window(window_settings(), {
                                      {"a script sends the window to another site",
                                       then_where("location.href = '" + site + "/takeover';"),
                                       here,
                                       {},
                                       refused(site + "/takeover")},
                                      {"a script replaces the page with another site",
                                       then_where("location.replace('" + site + "/replace');"),
                                       here,
                                       {},
                                       refused(site + "/replace")},
                                      {"the user clicks a link to another site",
                                       then_where(click_link(site + "/help")),
                                       here,
                                       {},
                                       opened(site + "/help")},
                                      {"a link clicked by a page event, not the user",
                                       then_where(click_link_from_page_event(site + "/unasked")),
                                       here,
                                       {},
                                       refused(site + "/unasked")},
                                      {"the user clicks a mail link",
                                       then_where(click_link("mailto:help@brindmoor.com")),
                                       here,
                                       {},
                                       opened("mailto:help@brindmoor.com")},
                                      {"a script opens a window",
                                       then_where("window.open('" + site + "/popup');"),
                                       here,
                                       {},
                                       [&] { return logged("refused a new window for " + site + "/popup"); }},
                                      {"the page is still the front end", "return location.href;", here},
                                  });

    EXPECT_EQ(started_loads, std::vector<std::string>{page_url});
    EXPECT_EQ(opened_urls, (std::vector<std::string>{site + "/help", "mailto:help@brindmoor.com"}));
    EXPECT_TRUE(foreign.requests().empty())
        << "the foreign site was asked for " << foreign.requests().front().target;
}

}  // namespace
}  // namespace brindmoor::shell
