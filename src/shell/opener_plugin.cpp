/*
 * Provides commands that open links and the Bluetooth settings, and the page script that feeds the
 * first. The script posts a caught click to the bridge as plugin:opener|open_url, which passes the
 * URL to the opener given to opener_plugin.
 */
#include "shell/opener_plugin.hpp"

#include <glib.h>

#include "shell/bluetooth_settings.hpp"

namespace brindmoor::shell {
namespace {

// Listens on the document as the click bubbles up, so an element's handler that already prevented
// it wins. closest finds the link around a nested element. A plain click on a link without _blank
// is left alone.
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

bool installed(const std::string& program) {
    gchar* path = g_find_program_in_path(program.c_str());
    const bool found = path != nullptr;
    g_free(path);
    return found;
}

std::expected<void, std::string> start_program(const std::vector<std::string>& command) {
    // argv borrows the strings of command and ends in the null pointer g_spawn_async requires.
    // Success means the program started, not that it finished.
    std::vector<gchar*> argv;
    for (const auto& part : command) argv.push_back(const_cast<gchar*>(part.c_str()));
    argv.push_back(nullptr);
    GError* error = nullptr;
    if (!g_spawn_async(nullptr, argv.data(), nullptr, G_SPAWN_SEARCH_PATH, nullptr, nullptr, nullptr,
                       &error)) {
        std::string text = error->message;
        g_clear_error(&error);
        return std::unexpected(std::move(text));
    }
    return {};
}

CommandResult open_bluetooth_settings_command(const ShellCall& /*call*/) {
    if (auto opened = open_bluetooth_settings(installed, start_program); !opened) {
        return std::unexpected(opened.error());
    }
    // The bridge accepts exactly one JSON text as a result, so a command with nothing to report
    // answers null; an empty string would count as a failure.
    return "null";
}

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
    plugin.commands["plugin:opener|open_bluetooth_settings"] = open_bluetooth_settings_command;
    return plugin;
}

}  // namespace brindmoor::shell
