#pragma once

// Which URLs the opener hands to the system's handler: web pages, mail and
// telephone links only, never files or other programs' schemes.

#include <expected>
#include <string>
#include <string_view>

namespace brindmoor::shell {

// Admits http, https, mailto and tel URLs (scheme compared without regard to
// case); refuses anything else with "Not allowed to open url " and the URL.
std::expected<void, std::string> check_openable(std::string_view url);

}  // namespace brindmoor::shell
