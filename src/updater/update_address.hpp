#pragma once

#include <string_view>

namespace brindmoor::updater {

// An address the updater may fetch: https to any host, and plain http only to
// a loopback host when `allow_loopback_http` is set (test builds). Addresses
// with user information are refused, so the host read here is the host reached.
bool is_allowed_update_address(std::string_view url, bool allow_loopback_http);

}  // namespace brindmoor::updater
