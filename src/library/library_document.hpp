#pragma once

#include <optional>
#include <string>
#include <vector>

#include "library/library_sort.hpp"
#include "library/tone_list.hpp"

namespace brindmoor::library {

// One user category of tones.
struct ToneCategory {
    std::string id;
    std::string name;
    std::string icon_name;
    std::string color_key;
    double created_at = 0.0;

    friend bool operator==(const ToneCategory&, const ToneCategory&) = default;
};

// The saved part of the library: what library.json holds. Lists are in storage order.
struct LibraryDocument {
    ToneList tones;
    std::vector<ToneCategory> categories;
    bool seeded_default_categories = false;
    LibrarySort sort = LibrarySort::lastUpdated;

    friend bool operator==(const LibraryDocument&, const LibraryDocument&) = default;
};

// A copy of the saved part taken before a change, put back when its save fails.
using LibrarySnapshot = LibraryDocument;

}  // namespace brindmoor::library
