/*
 * Decides from the text alone, with no name lookup, whether an address may be fetched. The
 * authority is cut out of the URL and host_of reads its host; is_loopback_host matters only for
 * plain http.
 */
#include "updater/update_address.hpp"

#include <algorithm>

namespace brindmoor::updater {
namespace {

// The host of an authority "host[:port]" or "[v6]:port"; empty when unreadable.
std::string_view host_of(std::string_view authority) {
    if (authority.starts_with('[')) {
        const auto close = authority.find(']');
        // The brackets stay on, so "[::1]:8080" gives "[::1]", the form is_loopback_host compares
        // with.
        return close == std::string_view::npos ? std::string_view{} : authority.substr(0, close + 1);
    }
    return authority.substr(0, authority.find(':'));
}

bool is_loopback_host(std::string_view host) {
    if (host == "localhost" || host == "[::1]") return true;
    if (!host.starts_with("127.")) return false;
    int dots = 0;
    for (const char c : host) {
        if (c == '.') ++dots;
        else if (c < '0' || c > '9') return false;
    }
    return dots == 3;
}

}  // namespace

bool is_allowed_update_address(std::string_view url, bool allow_loopback_http) {
    constexpr std::string_view https = "https://";
    constexpr std::string_view http = "http://";
    const bool secure = url.starts_with(https);
    if (!secure && !url.starts_with(http)) return false;
    const auto rest = url.substr(secure ? https.size() : http.size());
    // An "@" after the first "/", "?" or "#" is outside the authority and is not taken for user
    // information.
    const auto authority = rest.substr(0, rest.find_first_of("/?#"));
    if (authority.find('@') != std::string_view::npos) return false;
    const auto host = host_of(authority);
    if (host.empty()) return false;
    if (std::any_of(url.begin(), url.end(), [](char c) { return c <= ' ' || c == '\x7f' || c == '\\'; })) return false;
    return secure || (allow_loopback_http && is_loopback_host(host));
}

}  // namespace brindmoor::updater
