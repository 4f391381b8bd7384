/*
 * Walks one JSON text front to back with a single cursor, offset_, and yields typed values, a
 * whole Value tree, or just a check that the next value is well-formed. A read peeks first, which
 * puts the cursor on the value's first byte; a scan then moves it just behind the value.
 * Containers are walked by recursion through the inline begin and next calls, which share the
 * stack of open brackets and the first-item flag. Failures travel back as Error values and the
 * cursor is not rewound, so a caller stops at the first one.
 */
#include "json/text_reader.hpp"

#include <cassert>
#include <cstdint>

#include "json/describe.hpp"
#include "json/detail/number_scan.hpp"
#include "json/detail/scan.hpp"
#include "json/detail/whitespace.hpp"

namespace brindmoor::json {
namespace {

using Failure = std::unexpected<Error>;

constexpr std::string_view byte_order_mark = "\xEF\xBB\xBF";

}  // namespace

TextReader::TextReader(std::string_view text, std::size_t depth_limit)
    : text_(text), depth_limit_(depth_limit) {}

// Places the error at the given byte, unlike error(), which takes the last consumed one. For
// end_of_input the offset is text_.size(), one past the last byte.
Error TextReader::error_at(ErrorCode code, std::size_t offset) const {
    return Error{code, std::string(error_text(code)), position_of(text_, offset)};
}

// offset_ stands just behind what was read, hence the step back: in "[true]" it is 5 after the
// literal, and the position is that of offset 4, the "e". At 0 the subtraction would wrap around,
// so that case has a fixed answer.
Position TextReader::position() const {
    return offset_ == 0 ? Position{1, 0, 0} : position_of(text_, offset_ - 1);
}

Error TextReader::error(std::string text) const {
    return error(ErrorCode::custom, std::move(text));
}

Error TextReader::error(ErrorCode code, std::string text) const {
    return Error{code, std::move(text), position()};
}

// Kept out of line, so skip_to_byte stays small where it is inlined.
[[gnu::noinline]] void TextReader::skip_whitespace() {
    offset_ = detail::skip_whitespace(text_, offset_);
}

std::expected<std::size_t, Error> TextReader::skip_whitespace_to_byte() {
    if (const std::size_t at = nearby_byte(); at != std::string_view::npos) [[likely]] {
        offset_ = at;
        return offset_;
    }
    return skip_whitespace_to_byte_slowly();
}

// Kept out of line, so the check above stays small where it is inlined.
[[gnu::noinline]] std::expected<std::size_t, Error> TextReader::skip_whitespace_to_byte_slowly() {
    // This must come before whitespace is skipped, while offset_ still marks the start of the
    // text. nearby_byte() answers npos at offset 0, so the fast paths leave the start to this
    // check.
    if (offset_ == 0 && text_.starts_with(byte_order_mark)) {
        return Failure(error_at(ErrorCode::byte_order_mark, 0));
    }
    skip_whitespace();
    if (offset_ >= text_.size()) return Failure(error_at(ErrorCode::end_of_input, text_.size()));
    return offset_;
}

// Kept out of line, so the check in peek() stays small where it is inlined.
[[gnu::noinline]] std::expected<Token, Error> TextReader::peek_slowly() {
    const auto at = skip_whitespace_to_byte();
    if (!at) return Failure(at.error());
    const std::uint8_t token = first_byte_tokens[static_cast<unsigned char>(text_[*at])];
    if (token == not_a_value) return Failure(error_at(ErrorCode::expected_value, *at));
    return static_cast<Token>(token);
}

// Compares byte by byte so that the error falls on the first wrong one: "nulx" gives
// invalid_literal at offset 3, "nul" gives end_of_input there. The byte after the literal is not
// looked at; in "nullx" the "x" is left for the next operation, such as finish(), to refuse.
std::expected<void, Error> TextReader::scan_literal(std::string_view literal) {
    for (const char expected : literal) {
        if (offset_ >= text_.size()) return Failure(error_at(ErrorCode::end_of_input, text_.size()));
        if (text_[offset_] != expected) return Failure(error_at(ErrorCode::invalid_literal, offset_));
        ++offset_;
    }
    return {};
}

// With `decode` false the scan gets no buffer and the string answered is empty whatever the text
// holds, so only success or failure counts. offset_ moves on success only.
std::expected<std::string, Error> TextReader::scan_string(bool decode) {
    std::string decoded;
    const auto end = detail::scan_string(text_, offset_, decode ? &decoded : nullptr);
    if (!end) return Failure(error_at(end.error().code, end.error().offset));
    offset_ = *end;
    return decoded;
}

std::expected<void, Error> TextReader::scan_number() {
    const auto end = detail::scan_number(text_, offset_);
    if (!end) return Failure(error_at(end.error().code, end.error().offset));
    offset_ = *end;
    return {};
}

std::expected<void, Error> TextReader::read_null(std::string_view expected) {
    const auto token = peek();
    if (!token) return Failure(token.error());
    if (*token != Token::null) return Failure(unexpected_value(expected));
    return scan_literal("null");
}

std::expected<bool, Error> TextReader::read_bool(std::string_view expected) {
    const auto token = peek();
    if (!token) return Failure(token.error());
    if (*token != Token::boolean) return Failure(unexpected_value(expected));
    // peek() has put offset_ on the value's first byte, and only "t" and "f" give Token::boolean,
    // so anything but "t" is "f" here. The rest of the word is unchecked until scan_literal.
    const bool value = text_[offset_] == 't';
    if (auto scanned = scan_literal(value ? "true" : "false"); !scanned) return Failure(scanned.error());
    return value;
}

std::expected<Number, Error> TextReader::read_number(std::string_view expected) {
    const auto token = peek();
    if (!token) return Failure(token.error());
    if (*token != Token::number) return Failure(unexpected_value(expected));
    const auto number = detail::read_number(text_, offset_);
    if (!number) return Failure(error_at(number.error().code, number.error().offset));
    offset_ = number->end;
    return number->value;
}

std::expected<std::string, Error> TextReader::read_string(std::string_view expected) {
    const auto token = peek();
    if (!token) return Failure(token.error());
    if (*token != Token::string) return Failure(unexpected_value(expected));
    return scan_string(true);
}

// Consuming the value before building the error is what puts position() on its last byte: a number
// expected at the "true" of "[true]" moves offset_ from 1 to 5 and reports offset 4. A value that
// is itself malformed answers its own scan error in place of invalid_type.
Error TextReader::unexpected_value(std::string_view expected) {
    const auto token = peek();
    if (!token) return token.error();
    std::string found;
    switch (*token) {
        case Token::null:
            if (auto scanned = scan_literal("null"); !scanned) return scanned.error();
            found = found_null;
            break;
        case Token::boolean: {
            const bool value = text_[offset_] == 't';
            if (auto scanned = scan_literal(value ? "true" : "false"); !scanned) return scanned.error();
            found = describe_found(value);
            break;
        }
        case Token::number: {
            const auto number = read_number();
            if (!number) return number.error();
            found = describe_found(*number);
            break;
        }
        case Token::string: {
            const auto text = scan_string(true);
            if (!text) return text.error();
            found = describe_found_string(*text);
            break;
        }
        case Token::array:
        case Token::object:
            // Only the bracket is consumed: the error is placed where the container opens.
            found = *token == Token::array ? found_sequence : found_map;
            ++offset_;
            break;
    }
    return error(ErrorCode::invalid_type, invalid_type_text(found, expected));
}

std::expected<void, Error> TextReader::found_instead(std::string_view expected) {
    return Failure(unexpected_value(expected));
}

// Reached when the innermost open container is not of the kind the caller asks about, which is a
// mistake in the calling code, not in the text. With NDEBUG the assert is gone and the caller gets
// this error.
std::expected<bool, Error> TextReader::not_open(char close) const {
    assert(false && "no such container is open here");
    return Failure(error(close == ']' ? "no array is open here" : "no object is open here"));
}

// The view refers to the string stored in the deque, whose emplace_back keeps references to older
// elements valid; a growing std::vector would move short strings and break earlier views. Equal
// keys are stored again each time.
std::expected<std::string_view, Error> TextReader::decode_key() {
    std::string decoded;
    const auto end = detail::scan_string(text_, offset_, &decoded);
    if (!end) return Failure(error_at(end.error().code, end.error().offset));
    offset_ = *end;
    return decoded_keys_.emplace_back(std::move(decoded));
}

// Recurses one level per open container, bounded by depth_limit_ because begin_array and
// begin_object fail there. Objects still go through next_key, so keys with escapes are decoded and
// kept even though the member is skipped.
std::expected<void, Error> TextReader::skip_value() {
    const auto token = peek();
    if (!token) return Failure(token.error());
    switch (*token) {
        case Token::null:
            return scan_literal("null");
        case Token::boolean:
            return scan_literal(text_[offset_] == 't' ? "true" : "false");
        case Token::number:
            return scan_number();
        case Token::string: {
            const auto text = scan_string(false);
            if (!text) return Failure(text.error());
            return {};
        }
        case Token::array: {
            if (auto begun = begin_array(); !begun) return begun;
            auto more = next_element();
            for (; more && *more; more = next_element()) {
                if (auto skipped = skip_value(); !skipped) return skipped;
            }
            // The loop ends both when the array closes and when next_element fails; this tells the
            // two apart.
            if (!more) return Failure(more.error());
            return {};
        }
        case Token::object: {
            if (auto begun = begin_object(); !begun) return begun;
            auto key = next_key();
            for (; key && *key; key = next_key()) {
                if (auto skipped = skip_value(); !skipped) return skipped;
            }
            if (!key) return Failure(key.error());
            return {};
        }
    }
    return {};
}

// Whatever `token` is not an array is opened as an object. Calls itself through read_value: with a
// limit of 128, the 129th nested bracket fails with depth_limit_exceeded. A failure in an element
// or member drops what was built so far.
std::expected<Value, Error> TextReader::read_container_value(Token token) {
    if (token == Token::array) {
        if (auto begun = begin_array(); !begun) return Failure(begun.error());
        Array array;
        auto more = next_element();
        for (; more && *more; more = next_element()) {
            auto element = read_value();
            if (!element) return element;
            array.push_back(std::move(*element));
        }
        if (!more) return Failure(more.error());
        return Value(std::move(array));
    }
    if (auto begun = begin_object(); !begun) return Failure(begun.error());
    Object object;
    auto key = next_key();
    for (; key && *key; key = next_key()) {
        std::string name(**key);  // the member's own keys reuse the key buffer
        auto member = read_value();
        if (!member) return member;
        // Appending, where set() would replace, keeps both members of {"a":1,"a":2}.
        object.push_back(std::move(name), std::move(*member));
    }
    if (!key) return Failure(key.error());
    return Value(std::move(object));
}

// The token only picks the branch. Some branches peek again, which changes nothing because offset_
// already stands on the value's first byte.
std::expected<Value, Error> TextReader::read_value() {
    const auto token = peek();
    if (!token) return Failure(token.error());
    switch (*token) {
        case Token::null:
            if (auto scanned = scan_literal("null"); !scanned) return Failure(scanned.error());
            return Value();
        case Token::boolean: {
            auto flag = read_bool();
            if (!flag) return Failure(flag.error());
            return Value(*flag);
        }
        case Token::number: {
            auto number = read_number();
            if (!number) return Failure(number.error());
            return Value(*number);
        }
        case Token::string: {
            auto text = scan_string(true);
            if (!text) return Failure(text.error());
            return Value(std::move(*text));
        }
        case Token::array:
        case Token::object:
            return read_container_value(*token);
    }
    return Value();
}

// Looks only at the bytes left, so it belongs after the outermost value was read whole. In "1 2"
// offset_ is 1 after the number, the space is skipped, and the error is placed at offset 2.
std::expected<void, Error> TextReader::finish() {
    skip_whitespace();
    if (offset_ < text_.size()) return Failure(error_at(ErrorCode::trailing_characters, offset_));
    return {};
}

// The tree owns its strings and keys, so `text` need not outlive the call. An empty text fails in
// read_value with end_of_input.
std::expected<Value, Error> parse_json_value(std::string_view text, std::size_t depth_limit) {
    TextReader reader(text, depth_limit);
    auto value = reader.read_value();
    if (!value) return value;
    if (auto finished = reader.finish(); !finished) return Failure(finished.error());
    return value;
}

}  // namespace brindmoor::json
