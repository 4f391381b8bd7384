#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "json/number_text.hpp"

namespace brindmoor::json {

class Value;
class Number;

enum class Layout : std::uint8_t {
    // No whitespace at all: {"a":1,"b":[true,null]}
    compact,
    // Every member and element on its own line, indented by two spaces per depth,
    // "key": value, a comma at the end of every line but a container's last, the
    // closing bracket indented like the line that opened it, [] and {} when empty,
    // lines ending in LF, no line end after the last bracket.
    pretty,
};

// Writes JSON straight into the caller's buffer, in exactly the order of the calls:
// layouts fixed by a file format are built by calling begin/key/value in that format's
// order. The writer adds the separators, line ends and indentation of its layout.
//
// Calls must form one well-formed value (a key before every member value, containers
// closed in order); a misuse is a programming error and is caught by an assertion in
// debug builds. Strings are expected to be UTF-8.
class Writer {
  public:
    explicit Writer(std::string& out, Layout layout = Layout::compact,
                    FixedForm double_form = double_fixed_form);

    void begin_object();
    void end_object();
    void begin_array();
    void end_array();

    // The next member's key; the member's value follows with one of the value calls.
    void key(std::string_view name);

    void null();
    void boolean(bool value);
    void string(std::string_view text);
    void integer(std::int64_t value);
    void integer(std::uint64_t value);
    // Shortest 32-bit text (float_fixed_form); null when not finite.
    void f32(float value);
    // Shortest 64-bit text in the writer's double form; null when not finite.
    void f64(double value);
    void number(const Number& value);
    // A whole parsed value, in this writer's layout, at the current depth.
    void value(const Value& value);
    // A value's text as a writer of this layout wrote it at this same depth, put in as it
    // stands (separator and line break before it as for any value).
    void embed(std::string_view text);

    // Whether every opened container was closed and one value was written.
    bool complete() const;

  private:
    struct Frame {
        char close;
        bool has_items;
    };

    // Writes what comes before a value (separator and line break in a container) and
    // `token`, in one step.
    void put_value(std::string_view token);
    void open(char bracket, char close);
    void close(char bracket);
    // Marks an item of the innermost container; answers whether a comma goes before it.
    bool start_item();
    // The line break and indentation of the current depth (none in the compact layout).
    std::size_t line_break_size() const;
    char* put_line_break(char* at) const;
    // Appends at most `most` bytes, written by `fill(at)`, which answers where it stopped.
    template <class Fill>
    void append(std::size_t most, Fill fill);

    std::string& out_;
    Layout layout_;
    FixedForm double_form_;
    // The open containers, innermost last.
    std::vector<Frame> frames_;
    bool after_key_ = false;
    bool wrote_root_ = false;
};

// The whole value as compact text.
std::string to_compact_text(const Value& value, FixedForm double_form = double_fixed_form);

// The whole value in the pretty layout.
std::string to_pretty_text(const Value& value, FixedForm double_form = double_fixed_form);

}  // namespace brindmoor::json
