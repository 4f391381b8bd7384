/*
 * Watches a web view for the end of its web process and answers each end with either a reload or
 * the caller's give_up. A heap-allocated Recovery for each connection carries the reload budget
 * and the callback through the signal's user data. The budget's answer alone picks the branch; the
 * reason only shapes the log line.
 */
#include "shell/web_process_recovery.hpp"

#include <string>

#include "durud/diag/diag.hpp"
#include "shell/reload_budget.hpp"

namespace brindmoor::shell {
namespace {

// A page that takes its process down as it loads ends it again within seconds.
constexpr std::size_t reloads_allowed = 3;
constexpr auto reload_window = std::chrono::minutes(1);

struct Recovery {
    ReloadBudget budget{reloads_allowed, reload_window};
    std::function<void()> give_up;
};

std::string why(WebKitWebProcessTerminationReason reason) {
    switch (reason) {
        case WEBKIT_WEB_PROCESS_CRASHED:
            return "crashed";
        case WEBKIT_WEB_PROCESS_EXCEEDED_MEMORY_LIMIT:
            return "exceeded its memory limit";
        case WEBKIT_WEB_PROCESS_TERMINATED_BY_API:
            return "was ended by the program";
    }
    // Catches a reason the switch does not name, so that its number still reaches the log.
    return "ended (reason " + std::to_string(static_cast<int>(reason)) + ")";
}

void on_web_process_terminated(WebKitWebView* view, WebKitWebProcessTerminationReason reason, gpointer data) {
    auto& recovery = *static_cast<Recovery*>(data);
    const std::string ended = "the page's web process " + why(reason);
    if (recovery.budget.allow_reload(ReloadBudget::Clock::now())) {
        diag::diag_log("app", ended + "; loading the page again", true);
        webkit_web_view_reload(view);
        return;
    }
    diag::diag_log("app",
                   ended + " after " + std::to_string(reloads_allowed) +
                       " reloads within a minute; not loading the page again",
                   true);
    recovery.give_up();
}

}  // namespace

void reload_when_web_process_ends(WebKitWebView* view, std::function<void()> give_up) {
    // The signal connection owns the Recovery: the destroy notify deletes it when the handler
    // goes, at the latest with the view, so nothing else may free it.
    g_signal_connect_data(
        view, "web-process-terminated", G_CALLBACK(&on_web_process_terminated),
        new Recovery{.give_up = std::move(give_up)},
        [](gpointer recovery, GClosure*) { delete static_cast<Recovery*>(recovery); }, GConnectFlags{});
}

}  // namespace brindmoor::shell
