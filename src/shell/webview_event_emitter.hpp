#pragma once

// Core → page events through the main window's web view. emit() may be called
// from any thread; delivery happens on the GTK main thread, in emit order, and
// only to a page that has committed and that the permission gate admits.

#include <webkit/webkit.h>

#include <memory>
#include <string>

#include "shell/event_emitter.hpp"
#include "shell/permissions.hpp"

namespace brindmoor::shell {

class WebViewEventEmitter final : public EventEmitter {
  public:
    explicit WebViewEventEmitter(PermissionGate gate);
    ~WebViewEventEmitter() override;

    // Main thread: from now on events go to this view's page, from each commit of it on.
    void attach(WebKitWebView* view, std::string window_label);

    void emit(std::string_view event, std::string payload_json) override;

    struct Target;

  private:
    std::shared_ptr<Target> target_;
};

}  // namespace brindmoor::shell
