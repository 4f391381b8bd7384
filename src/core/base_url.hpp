#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace brindmoor::core {

// Why a service base URL taken from the environment may not be used, as a clause for
// the log; none when it may: any "https://" URL with a host, or "http://" to a loopback
// host only (127.x.y.z, localhost, [::1]), so tokens never travel in clear text off the
// machine.
std::optional<std::string_view> base_url_refusal(std::string_view url);

// A service base URL and, when an environment override was refused in favour of the
// built-in value, why.
struct BaseUrlChoice {
    std::string url;
    std::optional<std::string_view> refusal;

    friend bool operator==(const BaseUrlChoice&, const BaseUrlChoice&) = default;
};

// The override when it is set, valid UTF-8 and acceptable (see base_url_refusal), used
// exactly as set; otherwise the built-in value.
BaseUrlChoice choose_base_url(std::optional<std::string_view> environment_value, std::string_view built_in);

// The maker's web service: the same rule after every trailing "/" is removed from the
// override (BRINDMOOR_WEB_API_URL); callers append paths starting with "/".
BaseUrlChoice choose_web_service_base_url(std::optional<std::string_view> environment_value);

// The built-in origin of the maker's web service, a setting of the build.
std::string_view default_web_service_origin();

}  // namespace brindmoor::core
