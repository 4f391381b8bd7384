/*
 * Turns a sequence of calls into JSON text appended directly to the caller's string. Scalars,
 * opening brackets and embedded text pass through put_value, which reads after_key_, frames_ and
 * wrote_root_ to decide what must stand before them. key does that work for object members and
 * leaves after_key_ set for the value that follows. open and close push and pop the frames, whose
 * count gives the indentation, so containers must close innermost first.
 */
#include "json/writer.hpp"

#include <algorithm>
#include <cassert>

#include "json/number.hpp"
#include "json/string_text.hpp"
#include "json/value.hpp"

namespace brindmoor::json {

Writer::Writer(std::string& out, Layout layout, FixedForm double_form)
    : out_(out), layout_(layout), double_form_(double_form) {}

// Must agree with put_line_break, because append reserves room by this number. With two containers
// open the pretty layout needs 1 + 2 * 2 = 5 bytes: the LF and four spaces.
std::size_t Writer::line_break_size() const {
    return layout_ == Layout::pretty ? 1 + 2 * frames_.size() : 0;
}

char* Writer::put_line_break(char* at) const {
    if (layout_ != Layout::pretty) return at;
    *at++ = '\n';
    return std::fill_n(at, 2 * frames_.size(), ' ');
}

// Needs an open container. The flag is read before it is set, so the first item answers false and
// later ones true.
bool Writer::start_item() {
    Frame& frame = frames_.back();
    const bool comma = frame.has_items;
    frame.has_items = true;
    return comma;
}

template <class Fill>
void Writer::append(std::size_t most, Fill fill) {
    // The size handed to the callback is not used: after growing the buffer, libstdc++ 12
    // passes the new capacity there instead of the size asked for.
    const std::size_t at = out_.size();
    // The text before `at` is kept, and the callback answers the new length of the whole string,
    // hence end - data and not end - at. `most` may therefore be too large, as when no comma is
    // written, but never too small.
    out_.resize_and_overwrite(at + most, [&](char* data, std::size_t) {
        const char* end = fill(data + at);
        assert(end <= data + at + most);
        return static_cast<std::size_t>(end - data);
    });
}

void Writer::put_value(std::string_view token) {
    // key has already written the comma, line break and colon, and has counted the member, so the
    // value follows directly.
    if (after_key_) {
        after_key_ = false;
        out_.append(token);
        return;
    }
    if (frames_.empty()) {
        assert(!wrote_root_ && "a JSON text holds one value");
        wrote_root_ = true;
        out_.append(token);
        return;
    }
    // In an object the item is started by key, so a value that gets this far must be an array
    // element.
    assert(frames_.back().close == ']' && "an object member needs a key first");
    const bool comma = start_item();
    append(1 + line_break_size() + token.size(), [&](char* at) {
        if (comma) *at++ = ',';
        at = put_line_break(at);
        return std::ranges::copy(token, at).out;
    });
}

void Writer::open(char bracket, char close) {
    // The bracket goes out before its frame is pushed, so it is separated and indented as an item
    // of the surrounding container.
    put_value(std::string_view(&bracket, 1));
    frames_.push_back({close, false});
}

void Writer::close(char bracket) {
    // Comparing the bracket catches containers closed in the wrong order, and after_key_ catches a
    // key still waiting for its value.
    assert(!frames_.empty() && frames_.back().close == bracket && !after_key_);
    if (frames_.empty()) return;  // misuse in a release build: nothing is open
    const bool had_items = frames_.back().has_items;
    // The frame goes before the line break is measured, so the closing bracket gets the outer
    // depth: closing the outermost container gives an LF and no spaces.
    frames_.pop_back();
    if (!had_items) {
        // An empty container closes right behind its opening bracket in both layouts, giving [] or
        // {}.
        out_.push_back(bracket);
        return;
    }
    append(line_break_size() + 1, [&](char* at) {
        at = put_line_break(at);
        *at++ = bracket;
        return at;
    });
}

void Writer::begin_object() {
    open('{', '}');
}
void Writer::end_object() {
    close('}');
}
void Writer::begin_array() {
    open('[', ']');
}
void Writer::end_array() {
    close(']');
}

void Writer::key(std::string_view name) {
    assert(!frames_.empty() && frames_.back().close == '}' && !after_key_);
    if (frames_.empty()) return;  // misuse in a release build: no object is open
    after_key_ = true;
    const bool comma = start_item();
    const std::string_view colon = layout_ == Layout::pretty ? std::string_view(": ") : std::string_view(":");
    // Escaping makes the length of the name unknown in advance, so the separator, the name and the
    // colon are appended one after the other.
    if (!needs_no_escape(name)) {
        append(1 + line_break_size(), [&](char* at) {
            if (comma) *at++ = ',';
            return put_line_break(at);
        });
        append_json_string(out_, name);
        out_.append(colon);
        return;
    }
    // The usual key in one step: separator, line break, quoted name and colon.
    append(1 + line_break_size() + name.size() + 2 + colon.size(), [&](char* at) {
        if (comma) *at++ = ',';
        at = put_line_break(at);
        *at++ = '"';
        at = std::ranges::copy(name, at).out;
        *at++ = '"';
        return std::ranges::copy(colon, at).out;
    });
}

void Writer::embed(std::string_view text) {
    put_value(text);
}

void Writer::null() {
    put_value("null");
}

void Writer::boolean(bool value) {
    put_value(value ? std::string_view("true") : std::string_view("false"));
}

void Writer::string(std::string_view text) {
    // The empty token makes put_value write just the separator and line break and update the
    // state. The text is then appended straight to the buffer, without a temporary string. The
    // number calls below work the same way.
    put_value({});
    append_json_string(out_, text);
}

void Writer::integer(std::int64_t value) {
    put_value({});
    append_integer_text(out_, value);
}

void Writer::integer(std::uint64_t value) {
    put_value({});
    append_integer_text(out_, value);
}

void Writer::f32(float value) {
    put_value({});
    append_float_text(out_, value);
}

void Writer::f64(double value) {
    put_value({});
    append_double_text(out_, value, double_form_);
}

void Writer::number(const Number& value) {
    switch (value.kind()) {
        case Number::Kind::unsigned_integer:
            integer(*value.as_u64());
            break;
        case Number::Kind::signed_integer:
            integer(*value.as_i64());
            break;
        case Number::Kind::floating:
            f64(value.as_f64());
            break;
    }
}

// Calls itself for elements and member values, so the call stack grows with the nesting depth of
// the value. Members come out in the order in which as_object yields them.
void Writer::value(const Value& value) {
    switch (value.type()) {
        case Value::Type::null:
            null();
            break;
        case Value::Type::boolean:
            boolean(*value.as_bool());
            break;
        case Value::Type::number:
            number(*value.as_number());
            break;
        case Value::Type::string:
            string(*value.as_string());
            break;
        case Value::Type::array:
            begin_array();
            for (const Value& element : *value.as_array()) this->value(element);
            end_array();
            break;
        case Value::Type::object:
            begin_object();
            for (const Member& member : *value.as_object()) {
                key(member.key);
                this->value(member.value);
            }
            end_object();
            break;
    }
}

bool Writer::complete() const {
    // wrote_root_ is already true once the root's opening bracket is out, so the open frames must
    // be checked as well.
    return wrote_root_ && frames_.empty() && !after_key_;
}

std::string to_compact_text(const Value& value, FixedForm double_form) {
    std::string out;
    Writer(out, Layout::compact, double_form).value(value);
    return out;
}

std::string to_pretty_text(const Value& value, FixedForm double_form) {
    std::string out;
    Writer(out, Layout::pretty, double_form).value(value);
    return out;
}

}  // namespace brindmoor::json
