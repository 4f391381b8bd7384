#pragma once

// Scanners for the tokens of JSON text, shared by the text reader. Each works on the
// whole text and an offset, so a failure can name the byte where it was seen.

#include <cstddef>
#include <expected>
#include <optional>
#include <string>
#include <string_view>

#include "json/detail/plain_run.hpp"
#include "json/error.hpp"

namespace brindmoor::json::detail {

struct ScanFailure {
    ErrorCode code;
    // The byte where the fault was seen; the text's size for the end of the input.
    std::size_t offset;
};

// Scans the string whose opening quote is at `start`. Answers the offset just behind
// the closing quote; when `decoded` is not null the string's text, escapes resolved, is
// appended to it.
std::expected<std::size_t, ScanFailure> scan_string(std::string_view text, std::size_t start,
                                                    std::string* decoded);

// The string whose opening quote is at `start` when it is printable ASCII without escapes,
// as most keys are: its text as it stands. None for any other string, which scan_string
// then reads (and fails where it must).
inline std::optional<std::string_view> plain_string(std::string_view text, std::size_t start) {
    const std::size_t at = plain_run_end(text, start + 1);
    if (at >= text.size() || text[at] != '"') return std::nullopt;
    return text.substr(start + 1, at - start - 1);
}

// Scans the number that starts at `start` by the RFC's grammar and answers the offset
// just behind it.
std::expected<std::size_t, ScanFailure> scan_number(std::string_view text, std::size_t start);

}  // namespace brindmoor::json::detail
