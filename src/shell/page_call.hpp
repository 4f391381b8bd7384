#pragma once

// Calls into the page of a web view without waiting for the result.

#include <webkit/webkit.h>

namespace brindmoor::shell {

// Runs `body` as an async function in the view's page, with the entries of
// `arguments` (an a{sv} dictionary, floating or not) as its parameters. Main thread.
void call_in_page(WebKitWebView* view, const char* body, GVariant* arguments);

}  // namespace brindmoor::shell
