#include "shell/url_origin.hpp"

#include <algorithm>
#include <cctype>
#include <charconv>

namespace brindmoor::shell {
namespace {

std::string lower(std::string_view text) {
    std::string out(text);
    std::ranges::transform(out, out.begin(),
                           [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

bool valid_scheme(std::string_view scheme) {
    if (scheme.empty() || !std::isalpha(static_cast<unsigned char>(scheme.front()))) return false;
    return std::ranges::all_of(
        scheme, [](unsigned char c) { return std::isalnum(c) || c == '+' || c == '-' || c == '.'; });
}

bool valid_host(std::string_view host) {
    if (host.empty()) return false;
    if (host.front() == '[') return host.size() > 2 && host.back() == ']';
    return std::ranges::all_of(
        host, [](unsigned char c) { return std::isalnum(c) || c == '-' || c == '.' || c == '_'; });
}

std::optional<std::uint16_t> default_port(std::string_view scheme) {
    if (scheme == "http") return 80;
    if (scheme == "https") return 443;
    return std::nullopt;
}

}  // namespace

std::optional<UrlOrigin> parse_url_origin(std::string_view url) {
    const auto colon = url.find(':');
    if (colon == std::string_view::npos || !valid_scheme(url.substr(0, colon))) return std::nullopt;
    std::string scheme = lower(url.substr(0, colon));
    std::string_view rest = url.substr(colon + 1);
    if (!rest.starts_with("//")) return std::nullopt;
    rest.remove_prefix(2);
    // Without a path, query or fragment the search finds nothing and the whole rest is taken.
    const std::string_view authority = rest.substr(0, rest.find_first_of("/?#"));
    // Before an '@' stands user information, not the host, so such a URL is refused instead of
    // being split wrongly.
    if (authority.find('@') != std::string_view::npos) return std::nullopt;

    // The port separator is the last ':' outside an IPv6 literal.
    const auto bracket_end = authority.rfind(']');
    // In "[::1]:8080" the last colon follows the bracket and starts the port; in "[::1]" it lies
    // inside the address, so there is no port.
    auto port_colon = authority.rfind(':');
    if (bracket_end != std::string_view::npos && port_colon != std::string_view::npos &&
        port_colon < bracket_end) {
        port_colon = std::string_view::npos;
    }
    const std::string_view host = authority.substr(0, port_colon);
    if (!valid_host(host)) return std::nullopt;

    std::optional<std::uint16_t> port;
    if (port_colon != std::string_view::npos) {
        const std::string_view digits = authority.substr(port_colon + 1);
        std::uint16_t value = 0;
        const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
        // The whole text must be a number that fits 16 bits: an empty port, "80a" and "65536" are
        // all refused.
        if (digits.empty() || error != std::errc{} || end != digits.data() + digits.size())
            return std::nullopt;
        port = value;
    } else {
        port = default_port(scheme);
    }
    if (!port) return std::nullopt;
    return UrlOrigin{std::move(scheme), lower(host), *port};
}

std::string to_string(const UrlOrigin& origin) {
    return origin.scheme + "://" + origin.host + ":" + std::to_string(origin.port);
}

}  // namespace brindmoor::shell
