#include "shell/opener_scope.hpp"

#include <algorithm>
#include <array>
#include <cctype>

namespace brindmoor::shell {
namespace {

// Each scheme with what must follow its colon.
struct Scope {
    std::string_view scheme;
    std::string_view after_colon;
};
constexpr std::array<Scope, 4> kScopes = {{{"http", "//"}, {"https", "//"}, {"mailto", ""}, {"tel", ""}}};

bool starts_with_scheme(std::string_view url, const Scope& scope) {
    if (url.size() <= scope.scheme.size() || url[scope.scheme.size()] != ':') return false;
    const bool same =
        std::ranges::equal(url.substr(0, scope.scheme.size()), scope.scheme,
                           [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) == b; });
    return same && url.substr(scope.scheme.size() + 1).starts_with(scope.after_colon);
}

}  // namespace

std::expected<void, std::string> check_openable(std::string_view url) {
    const bool control = std::ranges::any_of(url, [](unsigned char c) { return c < 0x20 || c == 0x7f; });
    if (!control &&
        std::ranges::any_of(kScopes, [&](const Scope& scope) { return starts_with_scheme(url, scope); })) {
        return {};
    }
    return std::unexpected("Not allowed to open url " + std::string(url));
}

}  // namespace brindmoor::shell
