#pragma once

// This computer's identifier for diagnostics uploads: an application-specific hash of the
// machine id, so the raw id never leaves the machine.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace brindmoor::app {

inline constexpr std::string_view kMachineIdPath = "/etc/machine-id";

// HMAC-SHA256 keyed by the application identifier over the machine id (the file's text
// without its line end), as 64 lower-case hexadecimal digits; none when the file is
// missing, unreadable or empty.
std::optional<std::string> device_id(std::string_view app_identifier,
                                     const std::filesystem::path& machine_id_file = kMachineIdPath);

}  // namespace brindmoor::app
