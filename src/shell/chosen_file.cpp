/*
 * Asks GIO for a chosen file's local path and turns a missing one into a sentence for the user.
 */
#include "shell/chosen_file.hpp"

#include "shell/gobject_ref.hpp"

namespace brindmoor::shell {
namespace {

constexpr std::string_view kNotOnThisComputer =
    "That file isn't on this computer, so it can't be opened. Copy it to a folder on this computer and "
    "choose it there.";

}  // namespace

std::expected<std::filesystem::path, std::string> local_path_of(GFile* file) {
    // GIO returns null when the file has no local path.
    const GString path(g_file_get_path(file));
    if (!path) return std::unexpected(std::string(kNotOnThisComputer));
    return std::filesystem::path(path.get());
}

}  // namespace brindmoor::shell
