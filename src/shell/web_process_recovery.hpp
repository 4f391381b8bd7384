#pragma once

// When the web process behind a view's page ends (it crashed, or the system ended
// it for its memory), the view keeps its last picture with no page behind it. The
// page is loaded again instead, a few times within a while; a process that keeps
// ending is left ended and `give_up` runs.

#include <webkit/webkit.h>

#include <functional>

namespace brindmoor::shell {

// For as long as the view lives. Main thread.
void reload_when_web_process_ends(WebKitWebView* view, std::function<void()> give_up);

}  // namespace brindmoor::shell
