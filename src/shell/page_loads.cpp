/*
 * Turns a web view's load signals, and the end of its web process, into PageLoad steps for one
 * callback. Both signal handlers hold the same reaction, so nobody has to disconnect them or keep
 * the callback alive.
 */
#include "shell/page_loads.hpp"

#include <memory>

namespace brindmoor::shell {
namespace {

// Held by each signal handler of the view; the last one to go frees the reaction.
using SharedReaction = std::shared_ptr<const std::function<void(PageLoad)>>;

void on_load_changed(WebKitWebView*, WebKitLoadEvent event, gpointer reaction) {
    const auto& react = **static_cast<SharedReaction*>(reaction);
    // A redirect is a load event too, but matches none of these tests, so it reports no step.
    if (event == WEBKIT_LOAD_STARTED) react(PageLoad::started);
    if (event == WEBKIT_LOAD_COMMITTED) react(PageLoad::committed);
    if (event == WEBKIT_LOAD_FINISHED) react(PageLoad::finished);
}

void on_web_process_terminated(WebKitWebView*, WebKitWebProcessTerminationReason, gpointer reaction) {
    (**static_cast<SharedReaction*>(reaction))(PageLoad::gone);
}

void connect_shared(WebKitWebView* view, const char* signal, GCallback handler,
                    const SharedReaction& reaction) {
    // Each connection gets its own heap copy of the shared pointer, which GLib deletes through the
    // destroy notify when the handler goes.
    g_signal_connect_data(
        view, signal, handler, new SharedReaction(reaction),
        [](gpointer held, GClosure*) { delete static_cast<SharedReaction*>(held); }, GConnectFlags{});
}

}  // namespace

void follow_page_loads(WebKitWebView* view, std::function<void(PageLoad)> react) {
    const auto reaction = std::make_shared<const std::function<void(PageLoad)>>(std::move(react));
    connect_shared(view, "load-changed", G_CALLBACK(&on_load_changed), reaction);
    connect_shared(view, "web-process-terminated", G_CALLBACK(&on_web_process_terminated), reaction);
}

}  // namespace brindmoor::shell
