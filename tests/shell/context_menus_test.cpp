#include "shell/context_menus.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace brindmoor::shell {
namespace {

// A separator stands in the lists as NO_ACTION.
constexpr auto kSeparator = WEBKIT_CONTEXT_MENU_ACTION_NO_ACTION;

using Actions = std::vector<WebKitContextMenuAction>;

struct MenuCase {
    std::string name;
    Actions shown;
    Actions kept;
};

WebKitContextMenu* menu_of(const Actions& actions) {
    WebKitContextMenu* menu = webkit_context_menu_new();
    for (const auto action : actions) {
        webkit_context_menu_append(menu, action == kSeparator
                                             ? webkit_context_menu_item_new_separator()
                                             : webkit_context_menu_item_new_from_stock_action(action));
    }
    return menu;
}

Actions actions_of(WebKitContextMenu* menu) {
    Actions actions;
    for (GList* item = webkit_context_menu_get_items(menu); item != nullptr; item = item->next) {
        auto* entry = static_cast<WebKitContextMenuItem*>(item->data);
        actions.push_back(webkit_context_menu_item_is_separator(entry)
                              ? kSeparator
                              : webkit_context_menu_item_get_stock_action(entry));
    }
    return actions;
}

class EditingMenuTest : public testing::TestWithParam<MenuCase> {};

TEST_P(EditingMenuTest, KeepsOnlyTheEditingEntries) {
    WebKitContextMenu* menu = menu_of(GetParam().shown);
    keep_editing_entries(menu);
    EXPECT_EQ(actions_of(menu), GetParam().kept);
    g_object_unref(menu);
}

INSTANTIATE_TEST_SUITE_P(
    Menus, EditingMenuTest,
    testing::Values(
        MenuCase{
            "TextFieldOfADebugBuild",
            {WEBKIT_CONTEXT_MENU_ACTION_CUT, WEBKIT_CONTEXT_MENU_ACTION_COPY,
             WEBKIT_CONTEXT_MENU_ACTION_PASTE, WEBKIT_CONTEXT_MENU_ACTION_DELETE, kSeparator,
             WEBKIT_CONTEXT_MENU_ACTION_SELECT_ALL, kSeparator, WEBKIT_CONTEXT_MENU_ACTION_INSERT_EMOJI,
             kSeparator, WEBKIT_CONTEXT_MENU_ACTION_INSPECT_ELEMENT},
            {WEBKIT_CONTEXT_MENU_ACTION_CUT, WEBKIT_CONTEXT_MENU_ACTION_COPY,
             WEBKIT_CONTEXT_MENU_ACTION_PASTE, WEBKIT_CONTEXT_MENU_ACTION_DELETE, kSeparator,
             WEBKIT_CONTEXT_MENU_ACTION_SELECT_ALL, kSeparator, WEBKIT_CONTEXT_MENU_ACTION_INSERT_EMOJI}},
        MenuCase{
            "BrowserEntriesBetweenEditingOnes",
            {kSeparator, WEBKIT_CONTEXT_MENU_ACTION_GO_BACK, WEBKIT_CONTEXT_MENU_ACTION_PASTE, kSeparator,
             WEBKIT_CONTEXT_MENU_ACTION_RELOAD, kSeparator, WEBKIT_CONTEXT_MENU_ACTION_PASTE_AS_PLAIN_TEXT,
             WEBKIT_CONTEXT_MENU_ACTION_OPEN_LINK},
            {WEBKIT_CONTEXT_MENU_ACTION_PASTE, kSeparator, WEBKIT_CONTEXT_MENU_ACTION_PASTE_AS_PLAIN_TEXT}},
        MenuCase{"NoEditingEntry",
                 {WEBKIT_CONTEXT_MENU_ACTION_GO_BACK, WEBKIT_CONTEXT_MENU_ACTION_GO_FORWARD,
                  WEBKIT_CONTEXT_MENU_ACTION_STOP, WEBKIT_CONTEXT_MENU_ACTION_RELOAD, kSeparator,
                  WEBKIT_CONTEXT_MENU_ACTION_INSPECT_ELEMENT},
                 {}}),
    [](const testing::TestParamInfo<MenuCase>& info) { return info.param.name; });

}  // namespace
}  // namespace brindmoor::shell
