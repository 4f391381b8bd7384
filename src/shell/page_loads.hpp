#pragma once

// What happens to the page of a web view over its life: a reload or a navigation
// replaces the page, and with it everything the page held and listened for.

#include <webkit/webkit.h>

#include <functional>

#include "shell/page_load.hpp"

namespace brindmoor::shell {

// Calls `react` on the main thread at each step of every page load in the view,
// and when the page's web process ends, for as long as the view lives. Main thread.
void follow_page_loads(WebKitWebView* view, std::function<void(PageLoad)> react);

}  // namespace brindmoor::shell
