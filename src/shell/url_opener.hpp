#pragma once

// Handing a URL to the system's handler (the user's browser, mail or phone
// program). The window's links and the opener plug-in share one opener.

#include <expected>
#include <functional>
#include <string>

namespace brindmoor::shell {

using UrlOpener = std::function<std::expected<void, std::string>(const std::string& url)>;

// Opens web, mail and telephone links with the system's handler; refuses any
// other URL with "Not allowed to open url " and the URL.
std::expected<void, std::string> open_with_system(const std::string& url);

}  // namespace brindmoor::shell
