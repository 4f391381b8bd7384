/*
 * Decides whether a service base URL from the environment may replace the built-in one. The
 * choosing functions pass the override to base_url_refusal, which checks the encoding, then the
 * scheme, and for plain http also takes the authority apart to see that the host is loopback. A
 * refusal comes back as a clause beside the built-in value, so the caller can tell a refused
 * override from an unset one. Nothing is resolved or contacted: the verdict rests on the text
 * alone.
 */
#include "core/base_url.hpp"

#include <algorithm>
#include <cctype>
#include <charconv>

namespace brindmoor::core {
namespace {

bool is_valid_utf8(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        std::size_t length = 0;
        char32_t code = 0;
        if (lead < 0x80) {
            ++i;
            continue;
        } else if ((lead & 0xE0) == 0xC0) {
            length = 2;
            code = lead & 0x1F;
        } else if ((lead & 0xF0) == 0xE0) {
            length = 3;
            code = lead & 0x0F;
        } else if ((lead & 0xF8) == 0xF0) {
            length = 4;
            code = lead & 0x07;
        } else {
            return false;
        }
        // Checked before the loop reads ahead, so a sequence cut off by the end of the text is
        // refused without reading past it.
        if (i + length > text.size()) {
            return false;
        }
        for (std::size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80) {
                return false;
            }
            // Each following byte adds six bits: E2 82 AC goes 0x2, 0x82, 0x20AC.
            code = (code << 6) | (next & 0x3F);
        }
        // Smallest code point allowed for each length, indexed by that length; C0 80 decodes to 0,
        // below 0x80, and is refused as overlong.
        static constexpr char32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
        if (code < smallest[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
            return false;
        }
        i += length;
    }
    return true;
}

bool starts_with_ignoring_case(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() &&
           std::equal(prefix.begin(), prefix.end(), text.begin(), [](char a, char b) {
               // tolower is undefined for negative values other than EOF, which a plain char can
               // hold; hence the casts.
               return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
           });
}

bool equals_ignoring_case(std::string_view a, std::string_view b) {
    return a.size() == b.size() && starts_with_ignoring_case(a, b);
}

// The authority of "scheme://authority/path?query#fragment".
std::string_view authority_of(std::string_view rest) {
    return rest.substr(0, rest.find_first_of("/?#"));
}

bool is_port(std::string_view text) {
    // True for empty text, so "localhost:" with no digits passes.
    return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool is_loopback_ipv4(std::string_view host) {
    int parts = 0;
    while (true) {
        const auto dot = host.find('.');
        const auto part = host.substr(0, dot);
        unsigned value = 0;
        const auto [end, error] = std::from_chars(part.data(), part.data() + part.size(), value);
        if (part.empty() || part.size() > 3 || error != std::errc{} || end != part.data() + part.size() || value > 255 ||
            (parts == 0 && value != 127)) {
            return false;
        }
        ++parts;
        if (dot == std::string_view::npos) {
            return parts == 4;
        }
        host.remove_prefix(dot + 1);
    }
}

bool is_loopback_authority(std::string_view authority) {
    if (authority.find('@') != std::string_view::npos) {
        return false;  // user information could disguise the real host
    }
    std::string_view host;
    std::string_view after_host;
    if (authority.starts_with('[')) {
        const auto close = authority.find(']');
        if (close == std::string_view::npos) {
            return false;
        }
        // The brackets stay in host because the comparison below includes them; other spellings of
        // the IPv6 loopback address are refused.
        host = authority.substr(0, close + 1);
        after_host = authority.substr(close + 1);
    } else {
        const auto colon = authority.find(':');
        host = authority.substr(0, colon);
        after_host = colon == std::string_view::npos ? std::string_view{} : authority.substr(colon);
    }
    // What follows the host must be nothing, or a colon and digits, so "[::1]x" and
    // "localhost:80a" are refused.
    if (!after_host.empty() && !(after_host.starts_with(':') && is_port(after_host.substr(1)))) {
        return false;
    }
    return host == "[::1]" || equals_ignoring_case(host, "localhost") || is_loopback_ipv4(host);
}

}  // namespace

// The returned clauses are string literals, so the views stay valid after url is gone.
std::optional<std::string_view> base_url_refusal(std::string_view url) {
    static constexpr std::string_view https = "https://";
    static constexpr std::string_view http = "http://";
    if (!is_valid_utf8(url)) {
        return "it is not valid UTF-8";
    }
    if (starts_with_ignoring_case(url, https)) {
        if (authority_of(url.substr(https.size())).empty()) {
            return "it names no host";
        }
        return std::nullopt;
    }
    if (starts_with_ignoring_case(url, http)) {
        if (!is_loopback_authority(authority_of(url.substr(http.size())))) {
            return "plain http:// is allowed only to this computer (localhost, 127.x.x.x or [::1])";
        }
        return std::nullopt;
    }
    return "it is not an https:// address";
}

BaseUrlChoice choose_base_url(std::optional<std::string_view> environment_value, std::string_view built_in) {
    if (!environment_value) {
        return {std::string(built_in), std::nullopt};
    }
    // An override set to empty text is refused too, as it has neither scheme, while an unset one
    // carries no refusal.
    if (auto refusal = base_url_refusal(*environment_value)) {
        return {std::string(built_in), refusal};
    }
    return {std::string(*environment_value), std::nullopt};
}

std::string_view default_web_service_origin() {
    return BRINDMOOR_WEB_SERVICE_ORIGIN;
}

BaseUrlChoice choose_web_service_base_url(std::optional<std::string_view> environment_value) {
    if (environment_value) {
        auto value = *environment_value;
        while (value.ends_with('/')) {
            value.remove_suffix(1);
        }
        environment_value = value;
    }
    return choose_base_url(environment_value, default_web_service_origin());
}

}  // namespace brindmoor::core
