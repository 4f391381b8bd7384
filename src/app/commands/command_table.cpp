/*
 * Holds the commands the page can call as one compile-time array of rows, and answers two lookups
 * over it: a command name to its row, and an argument key to its position in that row. The rows
 * own nothing; their states and arguments are spans over the small arrays declared before them,
 * which live as long as the program. read_arguments stores a call's values in the order of the
 * row's arguments, and Arguments::take later uses argument_index to turn a key back into that
 * position, so both must work from the same row. Nothing here changes at run time, so the lookups
 * need no lock.
 */
#include "app/commands/command_table.hpp"

#include <algorithm>
#include <array>
#include <cstdlib>

namespace brindmoor::app::commands {
namespace {

using K = ArgKind;
using States = std::span<const std::string_view>;
using Args = std::span<const ArgumentSlot>;

// The state lists are named arrays because a row's span does not own its elements and needs
// storage that lasts. Rows that take the same states share one array.
constexpr std::array<std::string_view, 1> durud{"durud"};
constexpr std::array<std::string_view, 1> library{"library"};
constexpr std::array<std::string_view, 1> backups{"backups"};
// The order counts: it matches the order in which the body takes its states, as in
// task<LibraryController, BackupStore>.
constexpr std::array<std::string_view, 2> library_backups{"library", "backups"};
constexpr std::array<std::string_view, 2> backups_file_picker{"backups", "file_picker"};
constexpr std::array<std::string_view, 1> auth{"auth"};
constexpr std::array<std::string_view, 2> auth_toneharbor{"auth", "toneharbor"};
constexpr std::array<std::string_view, 3> auth_toneharbor_library{"auth", "toneharbor", "library"};
constexpr std::array<std::string_view, 4> auth_toneharbor_library_backups{"auth", "toneharbor", "library",
                                                                          "backups"};
constexpr std::array<std::string_view, 1> conversation{"conversation"};
constexpr std::array<std::string_view, 2> conversation_history{"conversation", "history"};
constexpr std::array<std::string_view, 1> history{"history"};
constexpr std::array<std::string_view, 1> paths{"paths"};

// The keys are the JSON member names, compared exactly and with regard to case. The outer two
// pairs of braces are for std::array and the plain array inside it, the innermost for one slot.
constexpr std::array<ArgumentSlot, 1> device_id{{{"deviceId", K::text}}};
constexpr std::array<ArgumentSlot, 3> send_parameter{
    {{"dspId", K::text}, {"index", K::unsigned_word}, {"value", K::f32}}};
constexpr std::array<ArgumentSlot, 2> toggle_effect{{{"dspId", K::text}, {"active", K::flag}}};
// Since params is of an optional kind, a call that leaves it out or sends null is still accepted.
constexpr std::array<ArgumentSlot, 3> swap_effect{
    {{"oldDspId", K::text}, {"newDspId", K::text}, {"params", K::optional_f32_list}}};
constexpr std::array<ArgumentSlot, 2> send_tone{{{"payload", K::tone_payload}, {"name", K::text}}};
constexpr std::array<ArgumentSlot, 3> save_tone{
    {{"name", K::text}, {"payload", K::tone_payload}, {"sourceMetaId", K::text}}};
constexpr std::array<ArgumentSlot, 3> update_tone{
    {{"id", K::text}, {"name", K::text}, {"payload", K::tone_payload}}};
// This list has six slots and so fills kMostArguments; a seventh needs that constant raised first,
// or the static_assert below the table stops the build.
constexpr std::array<ArgumentSlot, 6> save_cloud_tone{{{"name", K::text},
                                                  {"payload", K::tone_payload},
                                                  {"cloudId", K::text},
                                                  {"cloudUpdatedAt", K::optional_f64},
                                                  {"cloudCategoryName", K::text},
                                                  {"isFavorited", K::flag}}};
constexpr std::array<ArgumentSlot, 2> id_name{{{"id", K::text}, {"name", K::text}}};
constexpr std::array<ArgumentSlot, 1> ids{{{"ids", K::text_list}}};
constexpr std::array<ArgumentSlot, 2> set_favorited{{{"ids", K::text_list}, {"favorited", K::flag}}};
constexpr std::array<ArgumentSlot, 2> assign_category{{{"ids", K::text_list}, {"categoryId", K::optional_text}}};
constexpr std::array<ArgumentSlot, 1> sort{{{"sort", K::library_sort}}};
constexpr std::array<ArgumentSlot, 3> create_category{
    {{"name", K::text}, {"iconName", K::text}, {"colorKey", K::text}}};
constexpr std::array<ArgumentSlot, 4> update_category{
    {{"id", K::text}, {"name", K::text}, {"iconName", K::text}, {"colorKey", K::text}}};
// Shared by the library, browsing and sharing rows that take just a text id, so a change here
// changes the arguments of all of them.
constexpr std::array<ArgumentSlot, 1> id_text{{{"id", K::text}}};
constexpr std::array<ArgumentSlot, 1> backfill{{{"cloudCategoryNamesByToneId", K::text_map}}};
constexpr std::array<ArgumentSlot, 1> tone_ref{{{"tone", K::tone_ref}}};
constexpr std::array<ArgumentSlot, 1> filter{{{"filter", K::category_filter}}};
constexpr std::array<ArgumentSlot, 1> path{{{"path", K::text}}};
constexpr std::array<ArgumentSlot, 2> log_in{{{"email", K::text}, {"password", K::text}}};
constexpr std::array<ArgumentSlot, 3> browse_tones{
    {{"page", K::u32}, {"keyword", K::optional_text}, {"pageSize", K::optional_u32}}};
constexpr std::array<ArgumentSlot, 5> browse_scope{{{"scope", K::text},
                                               {"collectionId", K::optional_text},
                                               {"page", K::u32},
                                               {"keyword", K::optional_text},
                                               {"pageSize", K::optional_u32}}};
// The two optional slots may be absent, but prompt and locale may not. Without locale the call is
// rejected with "invalid args `locale` for command `mellix_submit`: command mellix_submit missing
// required key locale".
constexpr std::array<ArgumentSlot, 4> mellix_submit{{{"prompt", K::text},
                                                {"ampPayload", K::optional_tone_payload},
                                                {"deviceName", K::optional_text},
                                                {"locale", K::text}}};
// The key is "id" as in id_text, but the kind is i64: conversations are named by a number, tones
// by a text.
constexpr std::array<ArgumentSlot, 1> conversation_id{{{"id", K::i64}}};
constexpr std::array<ArgumentSlot, 2> conversation_title{{{"id", K::i64}, {"title", K::text}}};
constexpr std::array<ArgumentSlot, 3> share_tone{
    {{"id", K::text}, {"name", K::text}, {"tones", K::shared_tone_entries}}};
constexpr std::array<ArgumentSlot, 2> upload_diagnostics{
    {{"firmwareVersion", K::optional_text}, {"ampModel", K::optional_text}}};
constexpr std::array<ArgumentSlot, 2> ui_log{{{"tag", K::text}, {"message", K::text}}};

constexpr Mode now = Mode::immediate;
constexpr Mode task = Mode::task;

// The size has to be kept equal to the number of rows. One row too many does not compile, but one
// too few would leave a blank row at the end, with an empty name; shortest_name would then be 0
// and find_command would match the empty name.
constexpr std::array<CommandRow, 57> rows{{
    {"durud_start_scan", now, durud, {}},
    {"durud_stop_scan", now, durud, {}},
    {"durud_connect", now, durud, device_id},
    {"durud_disconnect", now, durud, {}},
    {"durud_forget", now, durud, {}},
    {"durud_send_parameter", now, durud, send_parameter},
    {"durud_toggle_effect", now, durud, toggle_effect},
    {"durud_swap_effect", now, durud, swap_effect},
    {"durud_send_tone", task, durud, send_tone},
    {"durud_request_firmware_version", now, durud, {}},
    {"library_status", now, library, {}},
    {"library_save_tone", task, library, save_tone},
    {"library_update_tone", task, library, update_tone},
    {"library_save_cloud_tone", task, library, save_cloud_tone},
    {"library_rename_tone", task, library, id_name},
    {"library_delete_tones", task, library, ids},
    {"library_duplicate_tones", task, library, ids},
    {"library_set_favorited", task, library, set_favorited},
    {"library_assign_category", task, library, assign_category},
    {"library_set_sort", task, library, sort},
    {"library_create_category", task, library, create_category},
    {"library_update_category", task, library, update_category},
    {"library_delete_category", task, library, id_text},
    {"library_seed_default_categories", task, library, {}},
    {"library_backfill_categories", task, library, backfill},
    // Both take the library lock, which a save can hold for long: they run as
    // tasks so the thread that draws the window never waits for it.
    {"library_add_recent", task, library, tone_ref},
    {"library_tones_matching", task, library, filter},
    {"library_back_up_now", task, library_backups, {}},
    {"library_backups_info", now, backups, {}},
    {"library_pick_backup", task, backups_file_picker, {}},
    // Restore also takes the backups: it reads only files picked in this run or in the folder.
    {"library_restore_backup", task, library_backups, path},
    {"debug_delete_all_backups", now, backups, {}},
    {"debug_controls_available", now, {}, {}},
    {"library_import_from_tonevault", task, auth_toneharbor_library_backups, {}},
    {"library_migrate_toneharbor_favorites", task, auth_toneharbor_library, {}},
    {"pg_status", now, auth, {}},
    {"pg_log_in", task, auth, log_in},
    {"pg_log_out", task, auth, {}},
    {"browse_tones", task, auth_toneharbor, browse_tones},
    {"browse_scope", task, auth_toneharbor, browse_scope},
    {"tone_detail", task, auth_toneharbor, id_text},
    {"tone_payload", task, auth_toneharbor, id_text},
    {"like_tone", task, auth_toneharbor, id_text},
    {"unlike_tone", task, auth_toneharbor, id_text},
    {"mellix_state", now, conversation, {}},
    {"mellix_submit", now, conversation, mellix_submit},
    {"mellix_flush", task, conversation, {}},
    {"mellix_new_chat", task, conversation, {}},
    {"mellix_open_conversation", task, conversation_history, conversation_id},
    {"mellix_list_conversations", task, history, {}},
    {"mellix_rename_conversation", task, history, conversation_title},
    {"mellix_duplicate_conversation", task, history, conversation_title},
    {"mellix_delete_conversation", task, conversation_history, conversation_id},
    // The service token and device id are read by the bodies, not taken from the registry.
    {"share_tone", task, {}, share_tone},
    {"fetch_shared_tone", task, {}, id_text},
    {"upload_diagnostics", task, paths, upload_diagnostics},
    {"ui_log", task, {}, ui_log},
}};

// read_arguments collects values in an array of kMostArguments places, indexed by slot position,
// so a longer row would write past its end. Checking here turns that into a build error.
static_assert(std::ranges::all_of(rows, [](const CommandRow& row) {
    return row.arguments.size() <= kMostArguments;
}));

// A projection for the two searches below: rows are compared by name length, but the search
// returns the whole row, hence the further .name.size().
constexpr auto name_length = [](const CommandRow& row) { return row.name.size(); };
// Both bounds are worked out from the table at compile time and follow it when rows change. At
// present they are 6, from "ui_log", and 36, from "library_migrate_toneharbor_favorites".
constexpr std::size_t shortest_name = std::ranges::min(rows, {}, name_length).name.size();
constexpr std::size_t longest_name = std::ranges::max(rows, {}, name_length).name.size();

}  // namespace

std::span<const CommandRow> command_table() {
    return rows;
}

// The returned pointer leads into the static table and never dangles, which Arguments relies on
// when it keeps the row's address. Were a name listed twice, the first row would win.
const CommandRow* find_command(std::string_view name) {
    // Turns away names no row can have, the empty one and very long ones included, without a scan.
    if (name.size() < shortest_name || name.size() > longest_name) return nullptr;
    for (const CommandRow& row : rows) {
        // The length test skips most rows before any text is compared. "tone_payload" has 12
        // characters, so it passes that test at "browse_tones" and "browse_scope", fails there on
        // the text, and matches at its own row.
        if (row.name.size() == name.size() && row.name == name) return &row;
    }
    return nullptr;
}

// For the library_update_category row, "id" gives 0 and "colorKey" gives 3. The same number
// indexes the values in Arguments, because read_arguments adds exactly one value per slot,
// optional ones included.
std::size_t argument_index(const CommandRow& row, std::string_view key) {
    const auto found = std::ranges::find(row.arguments, key, &ArgumentSlot::key);
    // The key comes from a command body, not from the page, so a miss is a programming error and
    // no call's input can cause it. Going on would give an index one past the last value, which
    // take would then read.
    if (found == row.arguments.end()) std::abort();  // a body asked for a key its row lacks
    return static_cast<std::size_t>(found - row.arguments.begin());
}

}  // namespace brindmoor::app::commands
