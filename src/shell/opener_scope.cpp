#include "shell/opener_scope.hpp"

#include <algorithm>
#include <array>
#include <cctype>
#include <optional>

namespace brindmoor::shell {
namespace {

char lower(char c) {
    return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
}

bool equal_ignoring_case(std::string_view a, std::string_view b) {
    return std::ranges::equal(a, b, [](char x, char y) { return lower(x) == lower(y); });
}

std::optional<int> hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return std::nullopt;
}

std::string percent_decoded(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto high = i + 2 < text.size() && text[i] == '%' ? hex_digit(text[i + 1]) : std::nullopt;
        const auto low = high ? hex_digit(text[i + 2]) : std::nullopt;
        if (low) {
            out.push_back(static_cast<char>(*high * 16 + *low));
            i += 2;
        } else {
            out.push_back(text[i]);
        }
    }
    return out;
}

// user:password@ (or user@) before the host: the browser would send the credentials,
// and the host a reader sees first is not the one reached.
bool carries_user_information(std::string_view after_slashes) {
    const std::string_view authority = after_slashes.substr(0, after_slashes.find_first_of("/?#"));
    return authority.find('@') != std::string_view::npos;
}

// A mail link whose headers ask the mail program to attach a file: any of the user's
// files would leave with the mail.
bool asks_for_attachment(std::string_view after_colon) {
    const auto question = after_colon.find('?');
    if (question == std::string_view::npos) return false;
    std::string_view headers = after_colon.substr(question + 1);
    while (!headers.empty()) {
        const auto end = headers.find_first_of("&;");
        const std::string_view field = headers.substr(0, end);
        const std::string name = percent_decoded(field.substr(0, field.find('=')));
        if (equal_ignoring_case(name, "attach") || equal_ignoring_case(name, "attachment")) return true;
        if (end == std::string_view::npos) break;
        headers.remove_prefix(end + 1);
    }
    return false;
}

bool never_refused(std::string_view /*rest*/) {
    return false;
}

// Each scheme with what must follow its colon, and what refuses a link of that scheme
// (handed the text after both).
struct Scope {
    std::string_view scheme;
    std::string_view after_colon;
    bool (*refuses)(std::string_view rest);
};
constexpr std::array<Scope, 4> kScopes = {{{"http", "//", carries_user_information},
                                           {"https", "//", carries_user_information},
                                           {"mailto", "", asks_for_attachment},
                                           {"tel", "", never_refused}}};

bool starts_with_scheme(std::string_view url, const Scope& scope) {
    if (url.size() <= scope.scheme.size() || url[scope.scheme.size()] != ':') return false;
    return equal_ignoring_case(url.substr(0, scope.scheme.size()), scope.scheme) &&
           url.substr(scope.scheme.size() + 1).starts_with(scope.after_colon);
}

bool admitted(std::string_view url, const Scope& scope) {
    return starts_with_scheme(url, scope) &&
           !scope.refuses(url.substr(scope.scheme.size() + 1 + scope.after_colon.size()));
}

}  // namespace

std::expected<void, std::string> check_openable(std::string_view url) {
    const bool control = std::ranges::any_of(url, [](unsigned char c) { return c < 0x20 || c == 0x7f; });
    if (!control && std::ranges::any_of(kScopes, [&](const Scope& scope) { return admitted(url, scope); })) {
        return {};
    }
    return std::unexpected("Not allowed to open url " + std::string(url));
}

}  // namespace brindmoor::shell
