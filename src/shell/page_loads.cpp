#include "shell/page_loads.hpp"

namespace brindmoor::shell {
namespace {

using Reaction = std::function<void(PageLoad)>;

void on_load_changed(WebKitWebView*, WebKitLoadEvent event, gpointer reaction) {
    const auto& react = *static_cast<Reaction*>(reaction);
    if (event == WEBKIT_LOAD_STARTED) react(PageLoad::started);
    // A page's deferred and module scripts run before its load ends.
    if (event == WEBKIT_LOAD_FINISHED) react(PageLoad::finished);
}

}  // namespace

void follow_page_loads(WebKitWebView* view, std::function<void(PageLoad)> react) {
    g_signal_connect_data(
        view, "load-changed", G_CALLBACK(&on_load_changed), new Reaction(std::move(react)),
        [](gpointer reaction, GClosure*) { delete static_cast<Reaction*>(reaction); }, GConnectFlags{});
}

}  // namespace brindmoor::shell
