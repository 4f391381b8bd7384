#pragma once

// The origin (scheme, host, port) of an absolute URL, compared exactly.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace brindmoor::shell {

struct UrlOrigin {
    std::string scheme;  // lower case
    std::string host;    // lower case; IPv6 literals keep their brackets
    std::uint16_t port = 0;

    friend bool operator==(const UrlOrigin&, const UrlOrigin&) = default;
};

// Parses "scheme://host[:port]..." and fills in the scheme's default port for
// http and https. Refuses anything else, including URLs carrying user
// information ("http://a@b/"), whose apparent host is not the real one.
std::optional<UrlOrigin> parse_url_origin(std::string_view url);

// "scheme://host:port".
std::string to_string(const UrlOrigin& origin);

}  // namespace brindmoor::shell
