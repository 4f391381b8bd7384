#pragma once

// A page starts with an empty picture of the amp, while the session keeps its link
// across reloads. So every page is told the link's state as it stands as soon as it
// has replaced the page before it; events that reach a page before its scripts
// listen wait for them in the page.

#include <webkit/webkit.h>

#include <memory>

#include "durud/session/session_handle.hpp"

namespace brindmoor::app {

// Main thread, before the view's first page has loaded.
void report_amp_state_to_each_page(WebKitWebView* view, const std::shared_ptr<durud::SessionHandle>& session);

}  // namespace brindmoor::app
