#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <expected>
#include <optional>
#include <string>
#include <string_view>

#include "json/detail/scan.hpp"
#include "json/error.hpp"
#include "json/number.hpp"
#include "json/value.hpp"

namespace brindmoor::json {

// The deepest nesting of arrays and objects a reader accepts by default.
inline constexpr std::size_t default_depth_limit = 128;

// The kind of the value that comes next.
enum class Token : std::uint8_t { null, boolean, number, string, array, object };

// A strict RFC 8259 pull reader over one text, for readers of records that walk the
// text themselves (to name a repeated key, or to place an error where a value ends).
//
// Strictness: whitespace is space, tab, LF and CR only; a byte-order mark at the start
// is an error; strings must be valid UTF-8 without raw control characters, escapes are
// the RFC's, \u escapes pair surrogates and a lone surrogate is an error; numbers follow
// the RFC's grammar, keep their kind (see Number) and are an error beyond the 64-bit
// float range (tiny ones become zero); arrays and objects nest at most `depth_limit`
// deep; no comments, no trailing commas, no NaN.
//
// Every operation first skips whitespace. After an error the reader must not be used
// further. The text must outlive the reader. Memory use is bounded by the text's size.
//
// Reading an object (arrays alike, with begin_array and next_element):
//     if (auto begun = reader.begin_object(); !begun) return fail(begun.error());
//     auto key = reader.next_key();
//     for (; key && *key; key = reader.next_key()) { ...read the value of **key... }
//     if (!key) return fail(key.error());
class TextReader {
  public:
    explicit TextReader(std::string_view text, std::size_t depth_limit = default_depth_limit);
    explicit TextReader(const char* text, std::size_t depth_limit = default_depth_limit)
        : TextReader(std::string_view(text), depth_limit) {}
    // The reader keeps a view of the text, so a temporary string would dangle.
    TextReader(std::string&& text, std::size_t depth_limit = default_depth_limit) = delete;

    // What comes next, consuming nothing. Fails at the end of the input ("unexpected end
    // of input") and at a byte that cannot start a value ("expected value").
    std::expected<Token, Error> peek() {
        // Inline for the usual case, a value's first byte near, so callers pay nothing for
        // the error they never get.
        if (const std::size_t at = nearby_byte(); at != std::string_view::npos) [[likely]] {
            const std::uint8_t token = first_byte_tokens[static_cast<unsigned char>(text_[at])];
            if (token != not_a_value) {
                offset_ = at;
                return static_cast<Token>(token);
            }
        }
        return peek_slowly();
    }

    // Each reads one value of its kind. When the next value is of another kind the value
    // is consumed and the error is invalid_type, "invalid type: <found>, expected
    // <expected>", placed on the value's last byte (on the bracket of an array or object).
    std::expected<void, Error> read_null(std::string_view expected = "null");
    std::expected<bool, Error> read_bool(std::string_view expected = "a boolean");
    std::expected<Number, Error> read_number(std::string_view expected = "a number");
    std::expected<std::string, Error> read_string(std::string_view expected = "a string");

    // Consumes the "[" that opens an array (invalid_type, expecting `expected`, when the
    // next value is not an array; depth_limit_exceeded when too deep).
    std::expected<void, Error> begin_array(std::string_view expected = "a sequence") {
        return open('[', Token::array, expected);
    }
    // Before each element: true when an element follows (the comma, if any, consumed);
    // false when the array ended (its "]" consumed).
    std::expected<bool, Error> next_element() { return next_item(']'); }

    // Consumes the "{" that opens an object (see begin_array; expecting "a map").
    std::expected<void, Error> begin_object(std::string_view expected = "a map") {
        return open('{', Token::object, expected);
    }
    // Before each member: its decoded key, with the key and the colon consumed, so the
    // member's value comes next; none when the object ended (its "}" consumed). The key
    // stays valid as long as the reader: it is the text's own bytes, or for a key with
    // escapes, its decoded text kept by the reader.
    std::expected<std::optional<std::string_view>, Error> next_key() {
        using Key = std::optional<std::string_view>;
        auto more = next_item('}');
        if (!more) [[unlikely]]
            return std::unexpected(std::move(more).error());
        if (!*more) return std::nullopt;
        if (text_[offset_] != '"') [[unlikely]]
            return fail_at<Key>(ErrorCode::key_must_be_string, offset_);
        // The usual key is taken as it stands in the text; any other is decoded and kept.
        std::string_view key;
        if (const auto plain = detail::plain_string(text_, offset_)) [[likely]] {
            key = *plain;
            offset_ += key.size() + 2;
        } else {
            auto decoded = decode_key();
            if (!decoded) return std::unexpected(std::move(decoded).error());
            key = *decoded;
        }
        const std::size_t colon = skip_to_byte();
        if (colon >= text_.size()) [[unlikely]]
            return fail_at<Key>(ErrorCode::end_of_input, text_.size());
        if (text_[colon] != ':') [[unlikely]]
            return fail_at<Key>(ErrorCode::expected_colon, colon);
        ++offset_;
        return Key(key);
    }

    // Reads the next value whole, whatever it is. Numbers are checked for range.
    std::expected<Value, Error> read_value();

    // Passes over the next value whole, checking that it is well-formed. A number is
    // checked against the grammar only, not for range.
    std::expected<void, Error> skip_value();

    // Consumes the next value, which was found where something else was expected, and
    // answers the invalid_type error that names it (see describe_found).
    Error unexpected_value(std::string_view expected);

    // Succeeds when only whitespace is left; else "trailing characters" at the first
    // other byte.
    std::expected<void, Error> finish();

    // Where the last consumed byte stands (the end of the value just read); line 1
    // column 0 before anything is consumed.
    Position position() const;

    // An error with a record reader's own text at position().
    Error error(std::string text) const;
    Error error(ErrorCode code, std::string text) const;

    // The bytes consumed so far: after peek() the offset where the next value starts,
    // after reading a value the offset just behind it.
    std::size_t offset() const { return offset_; }

    // How many arrays and objects are open.
    std::size_t depth() const { return open_.size(); }

  private:
    // The kind of value each byte starts, or not_a_value.
    static constexpr std::uint8_t not_a_value = 0xFF;
    static constexpr auto first_byte_tokens = [] {
        std::array<std::uint8_t, 256> tokens{};
        tokens.fill(not_a_value);
        tokens['n'] = static_cast<std::uint8_t>(Token::null);
        tokens['t'] = tokens['f'] = static_cast<std::uint8_t>(Token::boolean);
        tokens['"'] = static_cast<std::uint8_t>(Token::string);
        tokens['['] = static_cast<std::uint8_t>(Token::array);
        tokens['{'] = static_cast<std::uint8_t>(Token::object);
        tokens['-'] = static_cast<std::uint8_t>(Token::number);
        for (char digit = '0'; digit <= '9'; ++digit) tokens[static_cast<unsigned char>(digit)] = tokens['-'];
        return tokens;
    }();

    // Where the next byte other than whitespace stands when the reader is at it or one
    // space before it, as most reads find it (after a key's colon, one space); npos when
    // more is to be skipped, at the start (a byte order mark is checked there) and near
    // the end.
    std::size_t nearby_byte() const {
        if (offset_ == 0 || offset_ + 1 >= text_.size()) return std::string_view::npos;
        if (static_cast<unsigned char>(text_[offset_]) > ' ') return offset_;
        if (text_[offset_] == ' ' && static_cast<unsigned char>(text_[offset_ + 1]) > ' ') return offset_ + 1;
        return std::string_view::npos;
    }

    // Moves to the next byte that is not whitespace and answers its offset, or the text's
    // size when only whitespace is left. Not for the start of the text, where a byte
    // order mark is refused first (skip_whitespace_to_byte).
    std::size_t skip_to_byte() {
        if (const std::size_t at = nearby_byte(); at != std::string_view::npos) [[likely]] {
            offset_ = at;
            return at;
        }
        skip_whitespace();
        return offset_;
    }

    // Before each item of the innermost container, which closes with `close` (see
    // next_element). Inline, with every failure built out of line (fail_at), so that a
    // record reader walking many items pays for no more than the bytes it looks at.
    std::expected<bool, Error> next_item(char close) {
        if (open_.empty() || open_.back() != close) [[unlikely]]
            return not_open(close);
        const std::size_t at = skip_to_byte();
        if (at >= text_.size()) [[unlikely]]
            return fail_at<bool>(ErrorCode::end_of_input, text_.size());
        const bool first = first_item_;
        first_item_ = false;
        if (text_[at] == close) {
            ++offset_;
            open_.pop_back();
            return false;
        }
        if (first) return true;
        if (text_[at] != ',') [[unlikely]] {
            return fail_at<bool>(close == ']' ? ErrorCode::expected_comma_or_array_end
                                              : ErrorCode::expected_comma_or_object_end,
                                 at);
        }
        ++offset_;
        const std::size_t item = skip_to_byte();
        if (item >= text_.size()) [[unlikely]]
            return fail_at<bool>(ErrorCode::end_of_input, text_.size());
        if (text_[item] == close) [[unlikely]]
            return fail_at<bool>(ErrorCode::trailing_comma, item);
        return true;
    }

    // The failure `code` at `offset`, as the answer of an operation that gives a T.
    template <class T>
    [[gnu::cold, gnu::noinline]] std::expected<T, Error> fail_at(ErrorCode code, std::size_t offset) const {
        return std::unexpected(error_at(code, offset));
    }
    [[gnu::cold, gnu::noinline]] std::expected<bool, Error> not_open(char close) const;

    std::expected<Token, Error> peek_slowly();
    void skip_whitespace();
    std::expected<std::size_t, Error> skip_whitespace_to_byte();
    std::expected<std::size_t, Error> skip_whitespace_to_byte_slowly();
    // Opens the container `bracket` starts (see begin_array), inline like next_item.
    std::expected<void, Error> open(char bracket, Token token, std::string_view expected) {
        auto next = peek();
        if (!next) [[unlikely]]
            return std::unexpected(std::move(next).error());
        if (*next != token) [[unlikely]]
            return found_instead(expected);
        if (open_.size() >= depth_limit_) [[unlikely]] {
            return fail_at<void>(ErrorCode::depth_limit_exceeded, offset_);
        }
        ++offset_;
        open_.push_back(bracket == '[' ? ']' : '}');
        first_item_ = true;
        return {};
    }
    // unexpected_value's error as the answer of opening a container.
    [[gnu::cold, gnu::noinline]] std::expected<void, Error> found_instead(std::string_view expected);
    // Decodes the key with escapes or other than ASCII at the reader's position and keeps it.
    std::expected<std::string_view, Error> decode_key();
    std::expected<std::string, Error> scan_string(bool decode);
    std::expected<void, Error> scan_number();
    std::expected<void, Error> scan_literal(std::string_view literal);
    std::expected<Value, Error> read_container_value(Token token);
    Error error_at(ErrorCode code, std::size_t offset) const;

    std::string_view text_;
    std::size_t offset_ = 0;
    std::size_t depth_limit_;
    // The closing bracket of every open container, innermost last.
    std::string open_;
    // Whether the innermost open container has not had an item yet.
    bool first_item_ = false;
    // The keys read that had escapes, decoded; never moved, so views of them stay valid.
    std::deque<std::string> decoded_keys_;
};

// Reads a whole text as one value: whitespace around it is allowed, anything else after
// it is "trailing characters". Repeated keys are kept (see Object).
std::expected<Value, Error> parse_json_value(std::string_view text,
                                             std::size_t depth_limit = default_depth_limit);

}  // namespace brindmoor::json
