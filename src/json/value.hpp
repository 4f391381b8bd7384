#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

#include "json/number.hpp"

namespace brindmoor::json {

class Value;
struct Member;

using Array = std::vector<Value>;

// A JSON object: its members in text order. A key that occurs more than once in the
// text is kept every time, so a caller that must reject repeated keys can see them;
// lookups by key take the last occurrence, which is what such an object means.
class Object {
  public:
    // Defined where Member is complete: Value holds an Object before Member is declared.
    Object();
    Object(std::initializer_list<Member> members);
    Object(const Object& other);
    Object(Object&& other) noexcept;
    Object& operator=(const Object& other);
    Object& operator=(Object&& other) noexcept;
    ~Object();

    const std::vector<Member>& members() const { return members_; }
    std::vector<Member>& members() { return members_; }
    std::size_t size() const;
    bool empty() const;
    std::vector<Member>::const_iterator begin() const;
    std::vector<Member>::const_iterator end() const;

    // The value of the last member named `key`, or nullptr.
    const Value* find(std::string_view key) const;
    Value* find(std::string_view key);

    // How many members are named `key`.
    std::size_t count(std::string_view key) const;

    // Whether some key occurs more than once.
    bool has_duplicate_keys() const;

    // Appends a member (even when the key is already there).
    void push_back(std::string key, Value value);

    // Replaces the value of the last member named `key`, or appends a member.
    void set(std::string key, Value value);

    friend bool operator==(const Object&, const Object&);

  private:
    std::vector<Member> members_;
};

// A parsed JSON value. Numbers keep their kind (Number), objects keep member order.
class Value {
  public:
    enum class Type : std::uint8_t { null, boolean, number, string, array, object };

    Value() = default;  // null
    Value(std::nullptr_t) {}
    Value(bool value) : data_(value) {}
    Value(Number value) : data_(value) {}
    Value(std::uint64_t value) : data_(Number(value)) {}
    Value(std::int64_t value) : data_(Number(value)) {}
    Value(int value) : data_(Number(static_cast<std::int64_t>(value))) {}
    Value(double value) : data_(Number(value)) {}
    Value(std::string value) : data_(std::move(value)) {}
    Value(std::string_view value) : data_(std::string(value)) {}
    Value(const char* value) : data_(std::string(value)) {}
    Value(Array value);
    Value(Object value);

    Type type() const { return static_cast<Type>(data_.index()); }
    bool is_null() const { return type() == Type::null; }
    bool is_bool() const { return type() == Type::boolean; }
    bool is_number() const { return type() == Type::number; }
    bool is_string() const { return type() == Type::string; }
    bool is_array() const { return type() == Type::array; }
    bool is_object() const { return type() == Type::object; }

    // Each accessor answers none / nullptr when the value is of another type.
    std::optional<bool> as_bool() const;
    const Number* as_number() const;
    std::optional<std::uint64_t> as_u64() const;  // integers only, see Number
    std::optional<std::int64_t> as_i64() const;   // integers only, see Number
    std::optional<double> as_f64() const;         // any number
    const std::string* as_string() const;
    std::string* as_string();
    const Array* as_array() const;
    Array* as_array();
    const Object* as_object() const;
    Object* as_object();

    // The value of the object member `key` (the last one when repeated); nullptr when
    // this is not an object or has no such member.
    const Value* find(std::string_view key) const;

    friend bool operator==(const Value&, const Value&);

  private:
    std::variant<std::monostate, bool, Number, std::string, Array, Object> data_;
};

struct Member {
    std::string key;
    Value value;

    friend bool operator==(const Member&, const Member&) = default;
};

// A growing array or object moves its elements only when moving cannot throw; else it
// copies every value tree it holds.
static_assert(std::is_nothrow_move_constructible_v<Member>);

inline std::size_t Object::size() const {
    return members_.size();
}
inline bool Object::empty() const {
    return members_.empty();
}
inline std::vector<Member>::const_iterator Object::begin() const {
    return members_.begin();
}
inline std::vector<Member>::const_iterator Object::end() const {
    return members_.end();
}

// Puts the members of every object, at every depth, in ascending order of their keys'
// bytes (unsigned, case-sensitive); members with equal keys keep their order, arrays
// keep the order of their elements.
void sort_json_keys(Value& value);

}  // namespace brindmoor::json
