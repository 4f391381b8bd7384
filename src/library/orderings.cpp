/*
 * Puts tones and categories into published order, and gives the text builders index-ordered
 * parameters and joined strings. Tones and categories share one path: a helper computes a key per
 * record and sorts positions, and the caller then builds a new list from those positions. The
 * input therefore keeps its storage order, which is also what decides between equal keys.
 */
#include "library/orderings.hpp"

#include <cstddef>
#include <numeric>

#include "library/text_case.hpp"

namespace brindmoor::library {
namespace {

std::string name_key(std::string_view name) {
    return lower_case_full(name);
}

// The positions of `records` in the order of a key computed once per record
// (lower-casing is too dear to repeat in every comparison); `before` compares two keys.
template <class Records, class MakeKey, class Before>
std::vector<std::size_t> order_by_key(const Records& records, MakeKey make_key, Before before) {
    using KeyType = decltype(make_key(records.front()));
    std::vector<KeyType> keys;
    keys.reserve(records.size());
    for (const auto& record : records) keys.push_back(make_key(record));
    std::vector<std::size_t> order(records.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    // Positions are sorted instead of records, so `keys` stays unmoved and can be looked up by
    // position. Keys "b", "a", "b" give the order 1, 0, 2: the two equal keys stay as stored.
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return before(keys[a], keys[b]); });
    return order;
}

std::vector<std::size_t> tone_order(const ToneList& tones, LibrarySort sort) {
    switch (sort) {
        case LibrarySort::lastUpdated:
            return order_by_key(
                tones, [](const UserTone& t) { return t.updated_at; },
                [](double a, double b) { return a > b; });
        case LibrarySort::dateAdded:
            return order_by_key(
                tones, [](const UserTone& t) { return t.created_at; },
                [](double a, double b) { return a > b; });
        case LibrarySort::name:
            break;
    }
    // The name case breaks out to here, and so would a value that has no case.
    return order_by_key(
        tones, [](const UserTone& t) { return name_key(t.name); },
        [](const std::string& a, const std::string& b) { return a < b; });
}

}  // namespace

ToneList sorted_tones(const ToneList& tones, LibrarySort sort) {
    if (tones.empty()) return {};
    ToneList sorted;
    sorted.reserve(tones.size());
    // Only the shared pointer is copied, so both lists refer to the same tone.
    for (std::size_t index : tone_order(tones, sort)) sorted.push_back(tones.shared()[index]);
    return sorted;
}

std::vector<ToneCategory> sorted_categories(std::span<const ToneCategory> categories) {
    if (categories.empty()) return {};
    std::vector<ToneCategory> sorted;
    sorted.reserve(categories.size());
    const auto order = order_by_key(
        categories, [](const ToneCategory& c) { return name_key(c.name); },
        [](const std::string& a, const std::string& b) { return a < b; });
    for (std::size_t index : order) sorted.push_back(categories[index]);
    return sorted;
}

std::vector<const durud::Param*> sort_params_by_index(std::span<const durud::Param> params) {
    std::vector<const durud::Param*> refs;
    refs.reserve(params.size());
    for (const durud::Param& param : params) refs.push_back(&param);
    // The pointers lead into the caller's parameters and are valid only as long as those stay in
    // place.
    std::stable_sort(refs.begin(), refs.end(),
                     [](const durud::Param* a, const durud::Param* b) { return a->index < b->index; });
    return refs;
}

std::string join_with(std::span<const std::string> texts, char separator) {
    std::string out;
    for (std::size_t i = 0; i < texts.size(); ++i) {
        // An empty text still gets its separator: "a", "", "b" joined by ',' give "a,,b".
        if (i > 0) out.push_back(separator);
        out += texts[i];
    }
    return out;
}

}  // namespace brindmoor::library
