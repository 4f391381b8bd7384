#pragma once

// Puts a downloaded package in place of the program: written to a 0600
// temporary file beside it, checked, and only then made executable, flushed
// and renamed over the program. Any failure removes the temporary file and
// leaves the program as it was.

#include <expected>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace brindmoor::updater {

// Checks the written file (open, read from its start); an error refuses the install.
using PackageCheck = std::function<std::expected<void, std::string>(int fd)>;

// The error is a technical text for the log.
std::expected<void, std::string> install_package(const std::filesystem::path& program, std::string_view package,
                                                 const PackageCheck& check);

}  // namespace brindmoor::updater
