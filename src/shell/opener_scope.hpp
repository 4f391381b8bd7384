#pragma once

// Which URLs the opener hands to the system's handler: web pages, mail and
// telephone links only, never files or other programs' schemes.

#include <expected>
#include <string>
#include <string_view>

namespace brindmoor::shell {

// Admits http, https, mailto and tel URLs (scheme compared without regard to
// case), except web addresses that carry user information ("https://user:pw@host")
// and mail links that ask for an attachment ("attach=" or "attachment="); refuses
// anything else with "Not allowed to open url " and the URL.
std::expected<void, std::string> check_openable(std::string_view url);

}  // namespace brindmoor::shell
