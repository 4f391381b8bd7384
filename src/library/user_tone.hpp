#pragma once

#include <optional>
#include <string>

#include "durud/codec/tone.hpp"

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

}  // namespace brindmoor::library
