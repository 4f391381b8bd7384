#pragma once

#include <expected>
#include <filesystem>
#include <string_view>
#include <system_error>

namespace brindmoor::adapters {

// Replaces the file's contents so that a crash or a full disk leaves either the
// old file or the new one, never a truncated mix: the text goes to
// a new "<name>.tmp" beside it (create_private_file), is flushed to disk, renamed over the
// file, and the folder entry is flushed too.
std::expected<void, std::error_code> replace_file_contents(const std::filesystem::path& path, std::string_view text);

}  // namespace brindmoor::adapters
