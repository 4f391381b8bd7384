#pragma once

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>

namespace brindmoor::json {

// A JSON number as the reader classifies it: a text without fraction and exponent is an
// integer (unsigned when it is not negative, signed when negative, as long as it fits
// in 64 bits); every other number, and an integer beyond 64 bits, is a 64-bit float.
// Integers are normalised the same way when built in code, so equal integers are equal
// whichever constructor built them.
class Number {
  public:
    enum class Kind : std::uint8_t { unsigned_integer, signed_integer, floating };

    Number() = default;  // the unsigned integer 0
    explicit Number(std::uint64_t value) : kind_(Kind::unsigned_integer), unsigned_(value) {}
    explicit Number(std::int64_t value) {
        if (value >= 0) {
            unsigned_ = static_cast<std::uint64_t>(value);
        } else {
            kind_ = Kind::signed_integer;
            signed_ = value;
        }
    }
    explicit Number(double value) : kind_(Kind::floating), floating_(value) {}

    // Copied member by member: a number is mostly copied right after it was built member
    // by member, and a copy of the whole object in wider loads would wait for those stores.
    // Never throwing, so containers of values still move their elements when they grow.
    Number(const Number& other) noexcept
        : kind_(other.kind_),
          unsigned_(other.unsigned_),
          signed_(other.signed_),
          floating_(other.floating_) {}
    Number& operator=(const Number& other) noexcept {
        kind_ = other.kind_;
        unsigned_ = other.unsigned_;
        signed_ = other.signed_;
        floating_ = other.floating_;
        return *this;
    }

    Kind kind() const { return kind_; }
    bool is_integer() const { return kind_ != Kind::floating; }

    // The integer when this is an integer that fits the target type; none otherwise
    // (a float, even a whole one, is never an integer). Inline, like the conversions
    // below, as readers call them for every number they read.
    std::optional<std::uint64_t> as_u64() const {
        if (kind_ == Kind::unsigned_integer) return unsigned_;
        return std::nullopt;
    }
    std::optional<std::int64_t> as_i64() const {
        switch (kind_) {
            case Kind::unsigned_integer:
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
    std::optional<std::int32_t> as_i32() const {
        const auto wide = as_i64();
        if (!wide || *wide < std::numeric_limits<std::int32_t>::min() ||
            *wide > std::numeric_limits<std::int32_t>::max()) {
            return std::nullopt;
        }
        return static_cast<std::int32_t>(*wide);
    }

    // The value as the nearest 64-bit float.
    double as_f64() const {
        switch (kind_) {
            case Kind::unsigned_integer:
                return static_cast<double>(unsigned_);
            case Kind::signed_integer:
                return static_cast<double>(signed_);
            case Kind::floating:
                return floating_;
        }
        return 0.0;
    }

    // The value as the nearest 32-bit float: an integer converts in one step, a float
    // through its 64-bit value; magnitudes beyond the 32-bit range become infinities.
    float as_f32() const {
        switch (kind_) {
            case Kind::unsigned_integer:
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
                return static_cast<float>(floating_);
        }
        return 0.0f;
    }

    friend bool operator==(const Number&, const Number&) = default;

  private:
    // The smallest magnitude that rounds to infinity as a 32-bit float: 2^128 - 2^103.
    static constexpr double float_overflow_threshold = 3.4028235677973366e38;

    Kind kind_ = Kind::unsigned_integer;
    std::uint64_t unsigned_ = 0;
    std::int64_t signed_ = 0;
    double floating_ = 0.0;
};

}  // namespace brindmoor::json
