/*
 * Holds the operations on a JSON tree in memory: lookup and change of object members, typed access
 * to a value, comparison and key sorting. An object is a plain vector of members searched in a
 * line, so order and repeated keys survive and a lookup costs time in proportion to its size.
 * Pointers handed out refer into the tree itself and may dangle once the vector around them grows
 * or the value is replaced.
 */
#include "json/value.hpp"

#include <algorithm>
#include <unordered_set>
#include <utility>

namespace brindmoor::json {

Object::Object() = default;
Object::Object(std::initializer_list<Member> members) : members_(members) {}
Object::Object(const Object& other) = default;
Object::Object(Object&& other) noexcept = default;
Object& Object::operator=(const Object& other) = default;
Object& Object::operator=(Object&& other) noexcept = default;
Object::~Object() = default;

// Searches from the back so that the last repeat wins: in {"a":1,"b":2,"a":3} the key "a" finds 3.
const Value* Object::find(std::string_view key) const {
    const auto found = std::find_if(members_.rbegin(), members_.rend(),
                                    [&](const Member& member) { return member.key == key; });
    return found == members_.rend() ? nullptr : &found->value;
}

// std::as_const selects the const overload; without it this function would call itself forever.
// Casting const away is allowed because this object is not const.
Value* Object::find(std::string_view key) {
    return const_cast<Value*>(std::as_const(*this).find(key));
}

std::size_t Object::count(std::string_view key) const {
    return static_cast<std::size_t>(std::count_if(members_.begin(), members_.end(),
                                                  [&](const Member& member) { return member.key == key; }));
}

// The set holds views of the members' keys, not copies, which works because members_ does not
// change during the loop.
bool Object::has_duplicate_keys() const {
    std::unordered_set<std::string_view> seen;
    for (const Member& member : members_) {
        if (!seen.insert(member.key).second) return true;
    }
    return false;
}

void Object::push_back(std::string key, Value value) {
    members_.push_back({std::move(key), std::move(value)});
}

// Only the last match changes, and it keeps its place: setting "a" to 5 in {"a":1,"a":2} gives
// {"a":1,"a":5}.
void Object::set(std::string key, Value value) {
    if (Value* existing = find(key)) {
        *existing = std::move(value);
        return;
    }
    push_back(std::move(key), std::move(value));
}

// Order counts: {"a":1,"b":2} and {"b":2,"a":1} differ until both are passed through
// sort_json_keys.
bool operator==(const Object& a, const Object& b) {
    return a.members_ == b.members_;
}

Value::Value(Array value) : data_(std::move(value)) {}
Value::Value(Object value) : data_(std::move(value)) {}

// A stored false comes back as an engaged optional, so testing the optional alone tells the type,
// not the flag.
std::optional<bool> Value::as_bool() const {
    if (const bool* flag = std::get_if<bool>(&data_)) return *flag;
    return std::nullopt;
}

const Number* Value::as_number() const {
    return std::get_if<Number>(&data_);
}

std::optional<std::uint64_t> Value::as_u64() const {
    const Number* number = as_number();
    return number == nullptr ? std::nullopt : number->as_u64();
}

std::optional<std::int64_t> Value::as_i64() const {
    const Number* number = as_number();
    return number == nullptr ? std::nullopt : number->as_i64();
}

std::optional<double> Value::as_f64() const {
    const Number* number = as_number();
    if (number == nullptr) return std::nullopt;
    return number->as_f64();
}

const std::string* Value::as_string() const {
    return std::get_if<std::string>(&data_);
}
std::string* Value::as_string() {
    return std::get_if<std::string>(&data_);
}
const Array* Value::as_array() const {
    return std::get_if<Array>(&data_);
}
Array* Value::as_array() {
    return std::get_if<Array>(&data_);
}
const Object* Value::as_object() const {
    return std::get_if<Object>(&data_);
}
Object* Value::as_object() {
    return std::get_if<Object>(&data_);
}

// A member whose value is null gives a pointer to a null Value, not nullptr.
const Value* Value::find(std::string_view key) const {
    const Object* object = as_object();
    return object == nullptr ? nullptr : object->find(key);
}

bool operator==(const Value& a, const Value& b) {
    return a.data_ == b.data_;
}

// Recurses into the children, then sorts this object's own members. The keys "b", "a", "B" end as
// "B", "a", "b". The sort must be stable: find() takes the last of equal keys, and reordering them
// could change its answer.
void sort_json_keys(Value& value) {
    if (Array* array = value.as_array()) {
        for (Value& element : *array) sort_json_keys(element);
    } else if (Object* object = value.as_object()) {
        auto& members = object->members();
        for (Member& member : members) sort_json_keys(member.value);
        // std::string compares through char_traits<char>, which orders bytes as unsigned.
        std::stable_sort(members.begin(), members.end(),
                         [](const Member& a, const Member& b) { return a.key < b.key; });
    }
}

}  // namespace brindmoor::json
