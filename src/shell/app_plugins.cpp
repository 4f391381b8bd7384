/*
 * Builds two plug-ins whose commands call straight into the application object. The handlers
 * capture that object by reference, so it must outlive the plug-ins. The link plug-in also reports
 * the view's page load steps to the application.
 */
#include "shell/app_plugins.hpp"

#include <cmath>

#include "shell/page_loads.hpp"

namespace brindmoor::shell {

Plugin deep_link_plugin(DesktopApp& app) {
    Plugin plugin{.name = "deep-link", .page_scripts = {}, .commands = {}, .start = {}};
    plugin.commands["plugin:deep-link|get_current"] = [&app](const ShellCall&) -> CommandResult {
        const auto links = app.links_for_page();
        // With no links the page gets null, not an empty array.
        if (links.empty()) return "null";
        return json_string_array(links);
    };
    plugin.attach_view = [&app](WebKitWebView* view) {
        follow_page_loads(view, [&app](PageLoad step) { app.follow_page(step); });
    };
    return plugin;
}

Plugin process_plugin(DesktopApp& app) {
    Plugin plugin{.name = "process", .page_scripts = {}, .commands = {}, .start = {}};
    plugin.commands["plugin:process|exit"] = [&app](const ShellCall& call) -> CommandResult {
        int status = 0;
        if (call.args != nullptr && jsc_value_is_object(call.args)) {
            JSCValue* code = jsc_value_object_get_property(call.args, "code");
            // A missing or non-numeric code leaves the status at 0; a fractional one is rounded,
            // so 2.6 becomes 3.
            if (jsc_value_is_number(code)) status = static_cast<int>(std::lround(jsc_value_to_double(code)));
            // The property getter returns a reference the caller owns.
            g_object_unref(code);
        }
        app.request_exit(status);
        return "null";
    };
    plugin.commands["plugin:process|restart"] = [&app](const ShellCall&) -> CommandResult {
        app.request_restart();
        return "null";
    };
    return plugin;
}

}  // namespace brindmoor::shell
