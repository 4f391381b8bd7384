#pragma once

#include <algorithm>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "durud/codec/tone.hpp"
#include "library/library_document.hpp"

namespace brindmoor::library {

// The tones in the published order for `sort` (stable: ties keep storage order):
// lastUpdated and dateAdded newest first, name by the lower-cased name.
ToneList sorted_tones(const ToneList& tones, LibrarySort sort);

// Copies of the categories by lower-cased name, ascending (stable).
std::vector<ToneCategory> sorted_categories(std::span<const ToneCategory> categories);

// The parameters of one effect by index, ascending; equal indexes keep their order.
std::vector<const durud::Param*> sort_params_by_index(std::span<const durud::Param> params);

// The texts with `separator` between neighbours; nothing for an empty list.
std::string join_with(std::span<const std::string> texts, char separator);

// Orders references to records by one text field, comparing bytes (the shorter text
// first when one is a prefix of the other); stable.
template <class Record, class Key>
void sort_refs_by_text_key(std::vector<const Record*>& records, Key key) {
    std::stable_sort(records.begin(), records.end(), [&key](const Record* a, const Record* b) {
        return std::string_view(key(*a)) < std::string_view(key(*b));
    });
}

}  // namespace brindmoor::library
