#pragma once

// Applies the navigation policy to a web view: every load, link and window the
// page asks for is decided before WebKit acts on it.

#include <webkit/webkit.h>

#include "shell/gobject_ref.hpp"
#include "shell/permissions.hpp"
#include "shell/url_opener.hpp"

namespace brindmoor::shell {

class NavigationGuard {
  public:
    NavigationGuard(const PermissionGate& gate, UrlOpener open_url);
    ~NavigationGuard();
    NavigationGuard(const NavigationGuard&) = delete;
    NavigationGuard& operator=(const NavigationGuard&) = delete;

    // Main thread, before the view loads anything.
    void attach(WebKitWebView* view);

  private:
    static gboolean on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision,
                                     WebKitPolicyDecisionType type, gpointer self);
    static WebKitWebView* on_create(WebKitWebView*, WebKitNavigationAction* action, gpointer);
    void decide(WebKitNavigationPolicyDecision* decision, bool new_window);

    const PermissionGate& gate_;
    UrlOpener open_url_;
    GObjectRef<WebKitWebView> view_;
    gulong policy_handler_ = 0;
    gulong create_handler_ = 0;
};

}  // namespace brindmoor::shell
