#pragma once

// This computer's identifier for diagnostics uploads: an application-specific hash of the
// machine id, so the raw id never leaves the machine.

#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace brindmoor::app {

// Where the machine id is kept: systemd's file, then D-Bus's, which holds the same id on
// Debian and stands in where the first is missing.
std::span<const std::filesystem::path> system_machine_id_files();

// HMAC-SHA256 keyed by the application identifier over the machine id (the text of the
// first of the files that is readable and not empty, without its line end), as 64
// lower-case hexadecimal digits; none when no file gives one.
std::optional<std::string> device_id(
    std::string_view app_identifier,
    std::span<const std::filesystem::path> machine_id_files = system_machine_id_files());

}  // namespace brindmoor::app
