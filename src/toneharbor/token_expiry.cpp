/*
 * Decides whether a token is due for renewal by decoding its middle part as Base64 JSON and
 * comparing "exp" with the caller's clock.
 */
#include "toneharbor/token_expiry.hpp"

#include <optional>

#include "json/text_reader.hpp"
#include "toneharbor/base64url.hpp"

namespace brindmoor::toneharbor {
namespace {

// The text between the first and the second ".", or after the first when there is no second.
std::optional<std::string_view> payload_part(std::string_view token) {
    const auto first = token.find('.');
    if (first == std::string_view::npos) return std::nullopt;
    const std::string_view rest = token.substr(first + 1);
    // "a.b.c" and "a.b" both give "b"; without a second dot, npos makes substr take the rest.
    return rest.substr(0, rest.find('.'));
}

std::optional<double> expiry_claim(std::string_view token) {
    const auto payload = payload_part(token);
    if (!payload) return std::nullopt;
    const auto decoded = base64url_decode(*payload);
    if (!decoded) return std::nullopt;
    const auto value = json::parse_json_value(*decoded);
    if (!value) return std::nullopt;
    const json::Value* exp = value->find("exp");
    if (exp == nullptr) return std::nullopt;
    return exp->as_f64();
}

}  // namespace

bool token_expiry(std::string_view token, double now) {
    // An unreadable expiry leaves 2592000 seconds, so no renewal. An expiry 299 seconds ahead
    // renews, exactly 300 does not, and a past one gives a negative difference and renews.
    const double expiry = expiry_claim(token).value_or(now + kUnknownExpirySeconds);
    return expiry - now < kRenewalMarginSeconds;
}

}  // namespace brindmoor::toneharbor
