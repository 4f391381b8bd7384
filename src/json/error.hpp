#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace brindmoor::json {

// Where in a text something was seen. Lines and columns count from 1; a column counts
// bytes, so a multi-byte UTF-8 character takes as many columns as it has bytes. A fault
// seen at the end of the input is placed on its last byte (column 0 for an empty text).
struct Position {
    std::uint64_t line = 1;
    std::uint64_t column = 0;
    // Bytes from the start of the text to the byte the position names (the text's
    // length for an empty text).
    std::size_t offset = 0;

    friend bool operator==(const Position&, const Position&) = default;
};

// The line and column of the byte at `offset` in `text`; an offset at or past the end
// names the last byte.
Position position_of(std::string_view text, std::size_t offset);

// What went wrong while reading JSON text. Every code but `custom` has a fixed text
// (error_text); `custom` carries the text of a record reader built on this layer.
enum class ErrorCode : std::uint8_t {
    end_of_input,                  // "unexpected end of input"
    byte_order_mark,               // "byte-order mark is not allowed"
    expected_value,                // "expected value"
    invalid_literal,               // "invalid literal" (nul, tru, fals, ...)
    invalid_number,                // "invalid number" (01, 1., -, 1e)
    number_out_of_range,           // "number out of range" (beyond the 64-bit float range)
    control_character_in_string,   // "control character in string"
    invalid_escape,                // "invalid escape"
    invalid_unicode_escape,        // "invalid \u escape" (not four hexadecimal digits)
    lone_surrogate,                // "lone surrogate in \u escape"
    invalid_utf8,                  // "invalid UTF-8 in string"
    key_must_be_string,            // "key must be a string"
    expected_colon,                // "expected `:`"
    expected_comma_or_array_end,   // "expected `,` or `]`"
    expected_comma_or_object_end,  // "expected `,` or `}`"
    trailing_comma,                // "trailing comma"
    trailing_characters,           // "trailing characters"
    depth_limit_exceeded,          // "nesting too deep"
    invalid_type,                  // "invalid type: <found>, expected <what>"
    custom,                        // a record reader's own text
};

// The fixed text of a code ("" for invalid_type and custom, whose texts vary).
std::string_view error_text(ErrorCode code);

// A reading failure: its code, its text without position, and where it was seen.
struct Error {
    ErrorCode code = ErrorCode::custom;
    std::string text;
    Position position;

    // The text followed by " at line L column C", as shown to users of a reader.
    std::string message() const;

    friend bool operator==(const Error&, const Error&) = default;
};

// `text` followed by " at line L column C".
std::string with_position(std::string_view text, Position position);

}  // namespace brindmoor::json
