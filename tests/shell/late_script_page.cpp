#include "shell/late_script_page.hpp"

#include <regex>
#include <stdexcept>

#include "adapters/web_server/asset_fixture.hpp"
#include "adapters/web_server/front_end_assets.hpp"

namespace brindmoor::shell {
namespace {

constexpr const char* kStarterKey = "/late-start.js";

// Polls until the shell has kept enough events, then loads the page's own script.
std::string starter_script(int held_events, const std::string& script_key) {
    return "(function start() {"
           "  if ((window.__brindmoorHeldEvents?.length ?? 0) < " + std::to_string(held_events) + ")"
           "    return setTimeout(start, 10);"
           "  const script = document.createElement('script');"
           "  script.type = 'module';"
           "  script.crossOrigin = '';"
           "  script.src = '" + script_key + "';"
           "  document.head.append(script);"
           "})();";
}

}  // namespace

LateScriptPage::LateScriptPage(int held_events) {
    const adapters::AssetTable program = adapters::front_end_assets();
    std::string page = program.lookup("/index.html").value();
    const std::regex module_script(R"re(<script type="module" crossorigin src="([^"]+)"></script>)re");
    std::smatch found;
    if (!std::regex_search(page, found, module_script)) throw std::runtime_error("the page has no module script");
    const std::string script_key = found[1];
    const std::regex stylesheet(R"re(href="(/assets/[^"]+\.css)")re");
    std::smatch style;
    const std::string style_key = std::regex_search(page, style, stylesheet) ? std::string(style[1]) : "";
    page.replace(found.position(0), found.length(0),
                 std::string("<script src=\"") + kStarterKey + "\"></script>");

    const auto add = [&](std::string key, const std::string& text) {
        keys_.push_back(std::move(key));
        streams_.push_back(adapters::testing::brotli_encode(text, 1));
    };
    add("/index.html", page);
    add(kStarterKey, starter_script(held_events, script_key));
    add(script_key, program.lookup(script_key).value());
    if (!style_key.empty()) add(style_key, program.lookup(style_key).value());
    for (std::size_t i = 0; i < keys_.size(); ++i) entries_.push_back({keys_[i], streams_[i], {}});
}

std::shared_ptr<const adapters::AssetResolver> LateScriptPage::resolver() const {
    return std::make_shared<const adapters::AssetResolver>(adapters::AssetTable(entries_), "default-src 'self'");
}

}  // namespace brindmoor::shell
