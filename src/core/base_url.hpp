#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace brindmoor::core {

// Whether a service base URL taken from the environment may be used: any
// "https://" URL with a host, or "http://" to a loopback host only (127.x.y.z,
// localhost, [::1]), so tokens never travel in clear text off the machine.
bool is_acceptable_base_url(std::string_view url);

// The value of an environment override when it is set, valid UTF-8 and
// acceptable (see is_acceptable_base_url); otherwise the built-in value.
std::string base_url_or_default(std::optional<std::string_view> environment_value, std::string_view built_in);

// The maker's web service base URL from BRINDMOOR_WEB_API_URL, or the
// built-in origin: every trailing "/" is removed from the environment's
// value. Read anew at every call; callers append paths starting with "/".
std::string web_service_base_url();

// The same rule for a given environment value (none when unset).
std::string web_service_base_url_from(std::optional<std::string_view> environment_value);

// The built-in origin of the maker's web service, a setting of the build.
std::string_view default_web_service_origin();

}  // namespace brindmoor::core
