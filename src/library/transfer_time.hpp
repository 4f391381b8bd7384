#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace brindmoor::library {

// A UTC moment as the backup document writes it, "YYYY-MM-DDTHH:MM:SSZ", in whole
// seconds (the floor). NaN counts as 0 and values beyond the 64-bit second range
// saturate; years before 1 and after 9999 are written with all their digits
// (year -1 is "-001").
std::string format_transfer_time(double seconds);

// The same text in a buffer of its own, for writers of many times.
class TransferTimeText {
  public:
    explicit TransferTimeText(double seconds);

    std::string_view view() const { return {text_.data(), size_}; }
    // Whether parse_transfer_time reads the text back (not for years before 0).
    bool reads_back() const;

  private:
    // The longest text, of the earliest 64-bit second, has 29 characters.
    std::array<char, 32> text_;
    std::size_t size_ = 0;
};

// Reads a UTC date and time text into seconds since 1970, fraction included. Accepts
// what format_transfer_time writes and more: surrounding white space, seconds left
// out, a fraction after the seconds, no final "Z". None for anything else, and for a
// moment whose second count does not fit in 64 bits.
std::optional<double> parse_transfer_time(std::string_view text);

}  // namespace brindmoor::library
