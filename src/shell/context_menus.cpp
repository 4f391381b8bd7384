/*
 * Handles a web view's "context-menu" signal and decides between no menu and a trimmed one.
 * Outside editable areas the menu is suppressed; inside them it is filtered in place, and
 * suppressed too if nothing is left.
 */
#include "shell/context_menus.hpp"

namespace brindmoor::shell {
namespace {

bool is_editing_action(WebKitContextMenuAction action) {
    switch (action) {
        case WEBKIT_CONTEXT_MENU_ACTION_CUT:
        case WEBKIT_CONTEXT_MENU_ACTION_COPY:
        case WEBKIT_CONTEXT_MENU_ACTION_PASTE:
        case WEBKIT_CONTEXT_MENU_ACTION_PASTE_AS_PLAIN_TEXT:
        case WEBKIT_CONTEXT_MENU_ACTION_DELETE:
        case WEBKIT_CONTEXT_MENU_ACTION_SELECT_ALL:
        case WEBKIT_CONTEXT_MENU_ACTION_INSERT_EMOJI:
            return true;
        default:
            return false;
    }
}

// True stops WebKit from showing the menu.
gboolean on_context_menu(WebKitWebView*, WebKitContextMenu* menu, WebKitHitTestResult* hit, gpointer) {
    if (!webkit_hit_test_result_context_is_editable(hit)) return TRUE;
    keep_editing_entries(menu);
    return webkit_context_menu_get_n_items(menu) == 0;
}

}  // namespace

void keep_editing_entries(WebKitContextMenu* menu) {
    GList* item = webkit_context_menu_get_items(menu);
    bool after_entry = false;
    while (item != nullptr) {
        auto* entry = static_cast<WebKitContextMenuItem*>(item->data);
        // Step on before any removal, since removing the entry frees the list node it sits in.
        item = item->next;
        const bool separator = webkit_context_menu_item_is_separator(entry);
        // A separator stays only after a kept entry: Back, separator, Cut, separator, Inspect
        // becomes Cut, separator.
        const bool keep =
            separator ? after_entry : is_editing_action(webkit_context_menu_item_get_stock_action(entry));
        if (keep) {
            after_entry = !separator;
        } else {
            webkit_context_menu_remove(menu, entry);
        }
    }
    // The loop can't tell whether another entry will follow a separator, so a trailing one is
    // dropped here.
    WebKitContextMenuItem* last = webkit_context_menu_last(menu);
    if (last != nullptr && webkit_context_menu_item_is_separator(last)) webkit_context_menu_remove(menu, last);
}

void limit_context_menus(WebKitWebView* view) {
    g_signal_connect(view, "context-menu", G_CALLBACK(&on_context_menu), nullptr);
}

}  // namespace brindmoor::shell
