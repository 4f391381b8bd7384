#pragma once

#include <optional>
#include <string>
#include <vector>

#include "durud/codec/tone.hpp"
#include "library/library_sort.hpp"

namespace brindmoor::library {

// One tone of the library. Times are seconds since 1970.
struct UserTone {
    std::string id;
    std::string name;
    double created_at = 0.0;
    double updated_at = 0.0;
    durud::DurudTonePayload payload;
    std::string amp_category;
    std::string amp_dsp_id;
    bool is_favorited = false;
    std::string source_meta_id;
    std::optional<std::string> cloud_id;
    std::optional<double> cloud_updated_at;
    std::optional<double> last_toneharbor_action_at;
    std::optional<std::string> cloud_error;
    // A plain reference: nothing checks that a category with this id exists.
    std::optional<std::string> category_id;

    friend bool operator==(const UserTone&, const UserTone&) = default;
};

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
    std::vector<UserTone> tones;
    std::vector<ToneCategory> categories;
    bool seeded_default_categories = false;
    LibrarySort sort = LibrarySort::lastUpdated;

    friend bool operator==(const LibraryDocument&, const LibraryDocument&) = default;
};

// A copy of the saved part taken before a change, put back when its save fails.
using LibrarySnapshot = LibraryDocument;

}  // namespace brindmoor::library
