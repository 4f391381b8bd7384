/*
 * Turns JSON answers and a redirect URL into typed values, with an empty optional as the sign that
 * a text is unusable. The JSON readers go through read_wrapped, which parses the body once and
 * hands an object to a small reader for the wanted record. Those readers rest on required_text or
 * optional_text, which settle how missing, repeated and wrongly typed members are treated.
 * read_redirect works on plain text instead, cutting the URL down to its query and searching that.
 */
#include "adapters/pg_auth/account_answers.hpp"

#include <functional>

#include "json/text_reader.hpp"
#include "toneharbor/url_encoding.hpp"

namespace brindmoor::adapters {
namespace {

using json::Object;
using json::Value;

// The object itself or, when it has one readable "data" object, that.
template <class T>
std::optional<T> read_wrapped(std::string_view body, const std::function<std::optional<T>(const Object&)>& read) {
    const auto value = json::parse_json_value(body);
    if (!value || !value->is_object()) return std::nullopt;
    const Object& top = *value->as_object();
    // A repeated "data" is ambiguous, so it is ignored and the outer object is read instead.
    if (top.count("data") == 1) {
        if (const Object* data = top.find("data")->as_object()) {
            // A "data" object that lacks the wanted record is no failure yet: control falls
            // through to the outer object.
            if (auto record = read(*data)) return record;
        }
    }
    return read(top);
}

// A required string member given once.
std::optional<std::string> required_text(const Object& object, std::string_view key) {
    if (object.count(key) != 1) return std::nullopt;
    const std::string* text = object.find(key)->as_string();
    return text ? std::optional<std::string>(*text) : std::nullopt;
}

// A member that may be a string, null or absent; false when it is anything else or repeated.
bool optional_text(const Object& object, std::string_view key, std::optional<std::string>& field) {
    const std::size_t count = object.count(key);
    if (count == 0) return true;
    if (count > 1) return false;
    const Value* value = object.find(key);
    if (value->is_null()) return true;
    if (!value->is_string()) return false;
    // Written only for a real string, so an absent or null member leaves the caller's field as it
    // was.
    field = *value->as_string();
    return true;
}

// The cast to unsigned char matters: isalpha and isalnum are undefined for negative values, which
// a plain char can hold for bytes above 127.
bool is_scheme(std::string_view scheme) {
    if (scheme.empty() || !std::isalpha(static_cast<unsigned char>(scheme.front()))) return false;
    for (const char c : scheme) {
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '+' && c != '-' && c != '.') return false;
    }
    return true;
}

// The value of the first query pair named `name`, form-decoded.
std::optional<std::string> first_parameter(std::string_view query, std::string_view name) {
    while (!query.empty()) {
        const auto amp = query.find('&');
        const std::string_view pair = query.substr(0, amp);
        const auto equals = pair.find('=');
        // Names are decoded before the comparison, so an escaped spelling such as "c%6Fde" matches
        // "code". A pair without "=" counts as present with an empty value.
        if (toneharbor::form_decode(pair.substr(0, equals)) == name) {
            return toneharbor::form_decode(equals == std::string_view::npos ? "" : pair.substr(equals + 1));
        }
        if (amp == std::string_view::npos) break;
        query.remove_prefix(amp + 1);
    }
    return std::nullopt;
}

}  // namespace

std::optional<std::string> read_sign_in_redirect(std::string_view body) {
    return read_wrapped<std::string>(body, [](const Object& object) { return required_text(object, "redirect"); });
}

std::optional<OAuthTokens> read_oauth_tokens(std::string_view body) {
    return read_wrapped<OAuthTokens>(body, [](const Object& object) -> std::optional<OAuthTokens> {
        auto access = required_text(object, "access_token");
        auto refresh = required_text(object, "refresh_token");
        if (!access || !refresh) return std::nullopt;
        return OAuthTokens{std::move(*access), std::move(*refresh)};
    });
}

std::optional<std::string> read_pg_token(std::string_view body) {
    return read_wrapped<std::string>(body, [](const Object& object) { return required_text(object, "token"); });
}

toneharbor::PgUser read_user(std::string_view body) {
    const auto user = read_wrapped<toneharbor::PgUser>(body, [](const Object& object) -> std::optional<toneharbor::PgUser> {
        // Both keys fill the same field, so an object with both is refused rather than letting the
        // second overwrite the first.
        if (object.count("_id") > 0 && object.count("id") > 0) return std::nullopt;
        toneharbor::PgUser user;
        if (!optional_text(object, "_id", user.id) || !optional_text(object, "id", user.id) ||
            !optional_text(object, "email", user.email) || !optional_text(object, "full_name", user.full_name)) {
            return std::nullopt;
        }
        return user;
    });
    return user.value_or(toneharbor::PgUser{});
}

std::optional<RedirectParameters> read_redirect(std::string_view url) {
    const auto colon = url.find(':');
    if (colon == std::string_view::npos || !is_scheme(url.substr(0, colon))) return std::nullopt;
    std::string_view rest = url.substr(colon + 1);
    // The fragment goes first, so that a "?" or "&" behind "#" is not taken for part of the query.
    // For "myapp:/cb?code=7&state=x#top" this leaves "/cb?code=7&state=x", and the query becomes
    // "code=7&state=x".
    rest = rest.substr(0, rest.find('#'));
    const auto question = rest.find('?');
    const std::string_view query = question == std::string_view::npos ? "" : rest.substr(question + 1);
    auto code = first_parameter(query, "code");
    if (!code) return std::nullopt;
    return RedirectParameters{.code = std::move(*code), .state = first_parameter(query, "state")};
}

}  // namespace brindmoor::adapters
