#include "shell/opener_plugin.hpp"

namespace brindmoor::shell {
namespace {

constexpr const char* kLinkClickScript = R"JS((() => {
  const schemes = ["http:", "https:", "mailto:", "tel:"];
  document.addEventListener("click", (event) => {
    if (event.defaultPrevented || event.button !== 0 || event.metaKey || event.altKey) return;
    const link = event.target instanceof Element ? event.target.closest("a[href]") : null;
    if (!link || !(link.target === "_blank" || event.ctrlKey || event.shiftKey)) return;
    const url = new URL(link.href, window.location.href);
    if (!schemes.includes(url.protocol)) return;
    event.preventDefault();
    window.webkit?.messageHandlers?.brindmoor?.postMessage({ cmd: "plugin:opener|open_url", args: { url: url.href } });
  });
})();)JS";

}  // namespace

Plugin opener_plugin(UrlOpener open_url) {
    Plugin plugin{.name = "opener", .page_scripts = {kLinkClickScript}, .commands = {}, .start = {}};
    plugin.commands["plugin:opener|open_url"] =
        [open_url = std::move(open_url)](const ShellCall& call) -> CommandResult {
        if (auto opened = open_url(string_argument(call.args, "url").value_or("")); !opened) {
            return std::unexpected(opened.error());
        }
        return "null";
    };
    return plugin;
}

}  // namespace brindmoor::shell
