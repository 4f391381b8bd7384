/*
 * Converts a Number to the integer and float types callers ask for. Each conversion chooses by
 * kind_, which tells which of the three stored values counts. Integer requests answer none instead
 * of wrapping or truncating, while float requests always give a value, rounded where needed.
 */
#include "json/number.hpp"

#include <cmath>
#include <limits>

namespace brindmoor::json {
namespace {

// The smallest magnitude that rounds to infinity as a 32-bit float: 2^128 - 2^103.
constexpr double float_overflow_threshold = 3.4028235677973366e38;

}  // namespace

std::optional<std::uint64_t> Number::as_u64() const {
    if (kind_ == Kind::unsigned_integer) return unsigned_;
    return std::nullopt;
}

std::optional<std::int64_t> Number::as_i64() const {
    switch (kind_) {
        case Kind::unsigned_integer:
            // Compared as unsigned before the cast: 9223372036854775807 passes,
            // 9223372036854775808 gives none.
            if (unsigned_ > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
                return std::nullopt;
            }
            return static_cast<std::int64_t>(unsigned_);
        case Kind::signed_integer:
            return signed_;
        case Kind::floating:
            return std::nullopt;
    }
    return std::nullopt;
}

std::optional<std::int32_t> Number::as_i32() const {
    // Going through as_i64 leaves one signed range check for both integer kinds; 3000000000 passes
    // there but gives none here.
    const auto wide = as_i64();
    if (!wide || *wide < std::numeric_limits<std::int32_t>::min() ||
        *wide > std::numeric_limits<std::int32_t>::max()) {
        return std::nullopt;
    }
    return static_cast<std::int32_t>(*wide);
}

double Number::as_f64() const {
    switch (kind_) {
        case Kind::unsigned_integer:
            // Integers above 2^53 may round: 9007199254740993 becomes 9007199254740992.
            return static_cast<double>(unsigned_);
        case Kind::signed_integer:
            return static_cast<double>(signed_);
        case Kind::floating:
            return floating_;
    }
    return 0.0;
}

float Number::as_f32() const {
    switch (kind_) {
        case Kind::unsigned_integer:
            // Converted directly, since going through double could round twice and end on a
            // different float.
            return static_cast<float>(unsigned_);
        case Kind::signed_integer:
            return static_cast<float>(signed_);
        case Kind::floating:
            // Converting a double beyond the float range is undefined behaviour in C++;
            // the rounding that IEEE defines for it gives the infinity of its sign.
            if (std::fabs(floating_) >= float_overflow_threshold) {
                constexpr float infinity = std::numeric_limits<float>::infinity();
                return floating_ > 0 ? infinity : -infinity;
            }
            // NaN also arrives here, because its comparison with the threshold is false, and it
            // stays NaN.
            return static_cast<float>(floating_);
    }
    return 0.0f;
}

}  // namespace brindmoor::json
