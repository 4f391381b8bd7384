/*
 * Turns byte offsets and error codes into the readable parts of an error message. position_of
 * derives line and column from the text only when asked, by scanning from its start, so a reader
 * need only carry an offset. error_text supplies the fixed wording, and Error::message joins the
 * stored text and position through with_position.
 */
#include "json/error.hpp"

#include <algorithm>

namespace brindmoor::json {

Position position_of(std::string_view text, std::size_t offset) {
    // Handled first because size() - 1 would wrap around on an empty text.
    if (text.empty()) return Position{1, 0, 0};
    offset = std::min(offset, text.size() - 1);
    // The named byte itself is excluded, so a line feed counts as the last column of the line it
    // ends.
    const std::string_view before = text.substr(0, offset);
    const std::size_t line_start = before.rfind('\n') == std::string_view::npos ? 0 : before.rfind('\n') + 1;
    const auto line_feeds = static_cast<std::uint64_t>(std::count(before.begin(), before.end(), '\n'));
    return Position{line_feeds + 1, offset - line_start + 1, offset};
}

std::string_view error_text(ErrorCode code) {
    switch (code) {
        case ErrorCode::end_of_input:
            return "unexpected end of input";
        case ErrorCode::byte_order_mark:
            return "byte-order mark is not allowed";
        case ErrorCode::expected_value:
            return "expected value";
        case ErrorCode::invalid_literal:
            return "invalid literal";
        case ErrorCode::invalid_number:
            return "invalid number";
        case ErrorCode::number_out_of_range:
            return "number out of range";
        case ErrorCode::control_character_in_string:
            return "control character in string";
        case ErrorCode::invalid_escape:
            return "invalid escape";
        case ErrorCode::invalid_unicode_escape:
            return "invalid \\u escape";
        case ErrorCode::lone_surrogate:
            return "lone surrogate in \\u escape";
        case ErrorCode::invalid_utf8:
            return "invalid UTF-8 in string";
        case ErrorCode::key_must_be_string:
            return "key must be a string";
        case ErrorCode::expected_colon:
            return "expected `:`";
        case ErrorCode::expected_comma_or_array_end:
            return "expected `,` or `]`";
        case ErrorCode::expected_comma_or_object_end:
            return "expected `,` or `}`";
        case ErrorCode::trailing_comma:
            return "trailing comma";
        case ErrorCode::trailing_characters:
            return "trailing characters";
        case ErrorCode::depth_limit_exceeded:
            return "nesting too deep";
        case ErrorCode::invalid_type:
        case ErrorCode::custom:
            return "";
    }
    // Reached only by a value that matches no enumerator. Without a default case, compilers can
    // warn when a new code lacks its text.
    return "";
}

std::string with_position(std::string_view text, Position position) {
    std::string out(text);
    out += " at line ";
    out += std::to_string(position.line);
    out += " column ";
    out += std::to_string(position.column);
    return out;
}

std::string Error::message() const {
    return with_position(text, position);
}

}  // namespace brindmoor::json
