#include "json/writer.hpp"

#include <cassert>

#include "json/number.hpp"
#include "json/string_text.hpp"
#include "json/value.hpp"

namespace brindmoor::json {

Writer::Writer(std::string& out, Layout layout, FixedForm double_form)
    : out_(out), layout_(layout), double_form_(double_form) {}

void Writer::next_line() {
    if (layout_ != Layout::pretty) return;
    // One append for the line break and the common depths of indentation.
    static constexpr std::string_view break_and_indent =
        "\n                                                                ";
    const std::size_t indent = 2 * frames_.size();
    if (indent < break_and_indent.size()) {
        out_.append(break_and_indent.substr(0, indent + 1));
        return;
    }
    out_.push_back('\n');
    out_.append(indent, ' ');
}

void Writer::before_value() {
    if (after_key_) {
        after_key_ = false;
        return;
    }
    if (frames_.empty()) {
        assert(!wrote_root_ && "a JSON text holds one value");
        wrote_root_ = true;
        return;
    }
    Frame& frame = frames_.back();
    assert(frame.close == ']' && "an object member needs a key first");
    if (frame.has_items) out_.push_back(',');
    frame.has_items = true;
    next_line();
}

void Writer::open(char bracket, char close) {
    before_value();
    out_.push_back(bracket);
    frames_.push_back({close, false});
}

void Writer::close(char bracket) {
    assert(!frames_.empty() && frames_.back().close == bracket && !after_key_);
    if (frames_.empty()) return;  // misuse in a release build: nothing is open
    const bool had_items = frames_.back().has_items;
    frames_.pop_back();
    if (had_items) next_line();
    out_.push_back(bracket);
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
    Frame& frame = frames_.back();
    if (frame.has_items) out_.push_back(',');
    frame.has_items = true;
    next_line();
    append_json_string(out_, name);
    out_.append(layout_ == Layout::pretty ? ": " : ":");
    after_key_ = true;
}

void Writer::null() {
    before_value();
    out_.append("null");
}

void Writer::boolean(bool value) {
    before_value();
    out_.append(value ? "true" : "false");
}

void Writer::string(std::string_view text) {
    before_value();
    append_json_string(out_, text);
}

void Writer::integer(std::int64_t value) {
    before_value();
    append_integer_text(out_, value);
}

void Writer::integer(std::uint64_t value) {
    before_value();
    append_integer_text(out_, value);
}

void Writer::f32(float value) {
    before_value();
    append_float_text(out_, value);
}

void Writer::f64(double value) {
    before_value();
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
