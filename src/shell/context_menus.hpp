#pragma once

// The web view's own right-click menu. A desktop program shows no browser menu
// (back, forward, reload, inspect element): where the page offers no menu of its
// own nothing opens, and text fields and other editable areas keep their editing
// entries (cut, copy, paste, select all).

#include <webkit/webkit.h>

namespace brindmoor::shell {

// Leaves only the editing entries of WebKit's menu for an editable area, with a
// separator only between two of them.
void keep_editing_entries(WebKitContextMenu* menu);

// Main thread, before the view shows a page.
void limit_context_menus(WebKitWebView* view);

}  // namespace brindmoor::shell
