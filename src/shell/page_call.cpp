#include "shell/page_call.hpp"

namespace brindmoor::shell {

void call_in_page(WebKitWebView* view, const char* body, GVariant* arguments) {
    // WebKit never releases a floating argument dictionary, and events carry whole
    // library statuses: so the dictionary is held here and let go once WebKit has
    // taken its values.
    GVariant* held = g_variant_ref_sink(arguments);
    webkit_web_view_call_async_javascript_function(view, body, -1, held, nullptr, nullptr, nullptr, nullptr,
                                                   nullptr);
    g_variant_unref(held);
}

}  // namespace brindmoor::shell
