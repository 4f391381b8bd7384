#pragma once

#include <cstdint>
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
    // (a float, even a whole one, is never an integer).
    std::optional<std::uint64_t> as_u64() const;
    std::optional<std::int64_t> as_i64() const;
    std::optional<std::int32_t> as_i32() const;

    // The value as the nearest 64-bit float.
    double as_f64() const;

    // The value as the nearest 32-bit float: an integer converts in one step, a float
    // through its 64-bit value; magnitudes beyond the 32-bit range become infinities.
    float as_f32() const;

    friend bool operator==(const Number&, const Number&) = default;

  private:
    Kind kind_ = Kind::unsigned_integer;
    std::uint64_t unsigned_ = 0;
    std::int64_t signed_ = 0;
    double floating_ = 0.0;
};

}  // namespace brindmoor::json
