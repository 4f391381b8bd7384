#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <system_error>

#include "json/detail/number_scan.hpp"
#include "json/detail/scan.hpp"

namespace brindmoor::json::detail {
namespace {

std::size_t skip_digits(std::string_view token, std::size_t at) {
    while (at < token.size() && is_digit(token[at])) ++at;
    return at;
}

// Whether a number text that is out of the 64-bit range is so because it is too small:
// its digits are all zero, or the decimal exponent of its first significant digit is
// negative. The exponent's own digits may be arbitrarily many, so it is read saturating.
bool is_underflow(std::string_view token) {
    std::size_t at = token.starts_with('-') ? 1 : 0;
    std::int64_t leading_exponent = 0;
    if (token[at] == '0') {
        ++at;
        if (at >= token.size() || token[at] != '.') return true;  // a zero
        ++at;
        while (at < token.size() && token[at] == '0') {
            --leading_exponent;
            ++at;
        }
        if (at >= token.size() || !is_digit(token[at])) return true;  // a zero
        --leading_exponent;
    } else {
        const std::size_t end = skip_digits(token, at);
        leading_exponent = static_cast<std::int64_t>(end - at) - 1;
    }
    const std::size_t e = token.find_first_of("eE");
    if (e == std::string_view::npos) return leading_exponent < 0;
    std::size_t exponent_at = e + 1;
    const bool negative = token[exponent_at] == '-';
    if (token[exponent_at] == '-' || token[exponent_at] == '+') ++exponent_at;
    constexpr std::int64_t saturation = std::int64_t{1} << 40;
    std::int64_t exponent = 0;
    for (; exponent_at < token.size(); ++exponent_at) {
        exponent = std::min(saturation, exponent * 10 + (token[exponent_at] - '0'));
    }
    return leading_exponent + (negative ? -exponent : exponent) < 0;
}

std::optional<Number> convert_float(std::string_view token) {
    double value = 0.0;
    const auto [end, error] = std::from_chars(token.data(), token.data() + token.size(), value);
    if (error == std::errc::result_out_of_range) {
        if (!is_underflow(token)) return std::nullopt;
        return Number(token.starts_with('-') ? -0.0 : 0.0);
    }
    if (error != std::errc{} || end != token.data() + token.size() || !std::isfinite(value)) {
        return std::nullopt;
    }
    return Number(value);
}

}  // namespace

std::expected<std::size_t, ScanFailure> scan_number(std::string_view text, std::size_t start) {
    const auto scan = scan_number_fields(text, start);
    if (!scan) return std::unexpected(scan.error());
    return scan->end;
}

std::optional<Number> convert_number_text(std::string_view token, const NumberScan& scan) {
    // An integer is unsigned while it fits 64 bits and a float beyond, as is every number
    // with a fraction or an exponent.
    if (!scan.negative && !scan.has_fraction && !scan.has_exponent) {
        std::uint64_t magnitude = 0;
        const auto [end, error] = std::from_chars(token.data(), token.data() + token.size(), magnitude);
        if (error == std::errc{} && end == token.data() + token.size()) return Number(magnitude);
    }
    return convert_float(token);
}

}  // namespace brindmoor::json::detail
