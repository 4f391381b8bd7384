/*
 * Decides which calls from a page go through, by looking up the command, the window label and the
 * page's origin in fixed lists. The front end's gate is put together from both command tables, the
 * main window's label and the origins for the kind of build. A call passes only when all three
 * match, and a refusal has the same text whichever of them failed. Events need no command, so the
 * window and origin test also stands on its own.
 */
#include "shell/permissions.hpp"

#include <algorithm>
#include <array>

namespace brindmoor::shell {
namespace {

// Keep the size equal to the number of names: with fewer names the remaining entries would be
// empty texts, which the gate would grant as a command name.
constexpr std::array<std::string_view, 57> kApplicationCommands = {
    "durud_start_scan",
    "durud_stop_scan",
    "durud_connect",
    "durud_disconnect",
    "durud_forget",
    "durud_send_parameter",
    "durud_toggle_effect",
    "durud_swap_effect",
    "durud_send_tone",
    "durud_request_firmware_version",
    "library_status",
    "library_save_tone",
    "library_update_tone",
    "library_save_cloud_tone",
    "library_rename_tone",
    "library_delete_tones",
    "library_duplicate_tones",
    "library_set_favorited",
    "library_assign_category",
    "library_set_sort",
    "library_create_category",
    "library_update_category",
    "library_delete_category",
    "library_seed_default_categories",
    "library_backfill_categories",
    "library_add_recent",
    "library_tones_matching",
    "library_back_up_now",
    "library_backups_info",
    "library_pick_backup",
    "library_restore_backup",
    "debug_delete_all_backups",
    "debug_controls_available",
    "pg_status",
    "pg_log_in",
    "pg_log_out",
    "browse_tones",
    "browse_scope",
    "tone_detail",
    "tone_payload",
    "like_tone",
    "unlike_tone",
    "library_import_from_tonevault",
    "library_migrate_toneharbor_favorites",
    "mellix_state",
    "mellix_submit",
    "mellix_flush",
    "mellix_new_chat",
    "mellix_open_conversation",
    "mellix_list_conversations",
    "mellix_rename_conversation",
    "mellix_duplicate_conversation",
    "mellix_delete_conversation",
    "share_tone",
    "fetch_shared_tone",
    "upload_diagnostics",
    "ui_log",
};

// The gate compares whole names, prefix included, so an entry must match the registered name
// exactly; a registered command that is in neither table is refused.
constexpr std::array<std::string_view, 14> kShellCommands = {
    "plugin:window|minimize",
    "plugin:window|toggle_maximize",
    "plugin:window|close",
    "plugin:window|is_maximized",
    "plugin:window|start_dragging",
    "plugin:window|start_resize_dragging",
    "plugin:window|internal_toggle_maximize",
    "plugin:deep-link|get_current",
    "plugin:opener|open_url",
    "plugin:opener|open_bluetooth_settings",
    "plugin:process|exit",
    "plugin:process|restart",
    "plugin:updater|check",
    "plugin:updater|download_and_install",
};

}  // namespace

std::span<const std::string_view> application_commands() {
    return kApplicationCommands;
}

std::span<const std::string_view> granted_shell_commands() {
    return kShellCommands;
}

std::vector<UrlOrigin> front_end_origins(bool debug_build) {
    // The optional is dereferenced without a test, so the constant must stay a URL that
    // parse_url_origin accepts, with a scheme, a host and a valid port.
    std::vector<UrlOrigin> origins{*parse_url_origin(kFrontEndOrigin)};
    if (debug_build) origins.push_back(*parse_url_origin("http://localhost:5173"));
    return origins;
}

PermissionGate::PermissionGate(std::vector<std::string> commands, std::vector<std::string> window_labels,
                               std::vector<UrlOrigin> origins)
    : commands_(std::move(commands)), window_labels_(std::move(window_labels)), origins_(std::move(origins)) {
    // check searches by halves, which finds names reliably only in a sorted list.
    std::ranges::sort(commands_);
}

std::expected<void, std::string> PermissionGate::check(const CallOrigin& call) const {
    const bool granted = std::ranges::binary_search(commands_, call.command);
    if (!granted || !page_admitted(call.window_label, call.page_url)) {
        return std::unexpected(refusal_text(call.command));
    }
    return {};
}

bool PermissionGate::page_admitted(std::string_view window_label, std::string_view page_url) const {
    return std::ranges::find(window_labels_, window_label) != window_labels_.end() &&
           origin_admitted(page_url);
}

bool PermissionGate::origin_admitted(std::string_view url) const {
    // Only the origin counts, so the path and query of a page make no difference. A URL without an
    // origin, such as "about:blank", gives nothing here and is refused.
    const auto origin = parse_url_origin(url);
    return origin && std::ranges::find(origins_, *origin) != origins_.end();
}

PermissionGate front_end_gate(bool debug_build) {
    // The gate sorts its list, so it gets its own copy of the constant tables.
    std::vector<std::string> commands(kApplicationCommands.begin(), kApplicationCommands.end());
    commands.insert(commands.end(), kShellCommands.begin(), kShellCommands.end());
    return PermissionGate(std::move(commands), {std::string(kMainWindowLabel)},
                          front_end_origins(debug_build));
}

std::string refusal_text(std::string_view command) {
    return "Command " + std::string(command) + " is not allowed from this page.";
}

}  // namespace brindmoor::shell
