#pragma once

// A page starts with an empty picture of the amp and hears only the amp events
// published after it listens, while the session keeps its link across reloads.
// So every page that finishes loading is told the link's state as it stands.

#include <webkit/webkit.h>

#include <memory>

#include "durud/session/session_handle.hpp"

namespace brindmoor::app {

// Main thread, before the view's first page has loaded.
void report_amp_state_to_each_page(WebKitWebView* view, const std::shared_ptr<durud::SessionHandle>& session);

}  // namespace brindmoor::app
