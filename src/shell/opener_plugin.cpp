#include "shell/opener_plugin.hpp"

#include "shell/opener_scope.hpp"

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

CommandResult open_url(const ShellCall& call) {
    const std::string url = string_argument(call.args, "url").value_or("");
    if (auto allowed = check_openable(url); !allowed) return std::unexpected(allowed.error());
    GError* error = nullptr;
    if (!g_app_info_launch_default_for_uri(url.c_str(), nullptr, &error)) {
        std::string text =
            "Could not open " + url + ": " + (error != nullptr ? error->message : "unknown error");
        g_clear_error(&error);
        return std::unexpected(std::move(text));
    }
    return "null";
}

}  // namespace

Plugin opener_plugin() {
    Plugin plugin{.name = "opener", .page_scripts = {kLinkClickScript}, .commands = {}, .start = {}};
    plugin.commands["plugin:opener|open_url"] = open_url;
    return plugin;
}

}  // namespace brindmoor::shell
