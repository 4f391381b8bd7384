/*
 * Turns two WebKit signals into verdicts of the navigation policy and carries them out. After
 * attach, decide-policy leads to decide, which uses or ignores the decision, while create is
 * answered with no view. The policy handler gets a raw pointer to the guard, so the guard keeps a
 * reference to the view and disconnects both handlers before it goes.
 */
#include "shell/navigation_guard.hpp"

#include "durud/diag/diag.hpp"
#include "shell/navigation_policy.hpp"

namespace brindmoor::shell {
namespace {

// A request without a URI counts as an empty URL.
std::string request_url(WebKitNavigationAction* action) {
    const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
    return uri != nullptr ? uri : "";
}

}  // namespace

NavigationGuard::NavigationGuard(const PermissionGate& gate, UrlOpener open_url)
    : gate_(gate), open_url_(std::move(open_url)) {}

NavigationGuard::~NavigationGuard() {
    // A guard that was never attached has no handlers to disconnect.
    if (!view_) return;
    g_signal_handler_disconnect(view_.get(), policy_handler_);
    g_signal_handler_disconnect(view_.get(), create_handler_);
}

void NavigationGuard::attach(WebKitWebView* view) {
    view_ = add_ref(view);
    policy_handler_ =
        g_signal_connect(view, "decide-policy", G_CALLBACK(&NavigationGuard::on_decide_policy), this);
    create_handler_ = g_signal_connect(view, "create", G_CALLBACK(&NavigationGuard::on_create), nullptr);
}

// The program has one window: a page script's window.open gets none.
WebKitWebView* NavigationGuard::on_create(WebKitWebView*, WebKitNavigationAction* action, gpointer) {
    diag::diag_log("app", "refused a new window for " + request_url(action), false);
    return nullptr;
}

gboolean NavigationGuard::on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision,
                                           WebKitPolicyDecisionType type, gpointer self) {
    if (type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE) return FALSE;  // WebKit's own handling of content
    static_cast<NavigationGuard*>(self)->decide(WEBKIT_NAVIGATION_POLICY_DECISION(decision),
                                                type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION);
    // TRUE tells WebKit that the decision is handled here, so each verdict in decide has to use or
    // ignore it.
    return TRUE;
}

void NavigationGuard::decide(WebKitNavigationPolicyDecision* decision, bool new_window) {
    WebKitNavigationAction* action = webkit_navigation_policy_decision_get_navigation_action(decision);
    const std::string url = request_url(action);
    // Both tests count: a script that sets the location inside a click handler may carry the
    // user's gesture, but its navigation is not of the link type.
    const bool clicked_by_user =
        webkit_navigation_action_get_navigation_type(action) == WEBKIT_NAVIGATION_TYPE_LINK_CLICKED &&
        webkit_navigation_action_is_user_gesture(action);

    switch (decide_navigation({.url = url, .new_window = new_window, .clicked_by_user = clicked_by_user},
                              gate_)) {
        case NavigationVerdict::load:
            webkit_policy_decision_use(WEBKIT_POLICY_DECISION(decision));
            return;
        case NavigationVerdict::open_externally:
            // The view stays on its page; a failed open is only logged, and the page is not told.
            webkit_policy_decision_ignore(WEBKIT_POLICY_DECISION(decision));
            if (auto opened = open_url_(url); !opened) diag::diag_log("app", opened.error(), false);
            return;
        case NavigationVerdict::refuse:
            webkit_policy_decision_ignore(WEBKIT_POLICY_DECISION(decision));
            diag::diag_log("app", "refused navigation to " + url, false);
            return;
    }
}

}  // namespace brindmoor::shell
