/*
 * Holds a tone record as plain values, filled by read_cloud_tone and read by the answer writers.
 * Optional fields keep "absent or null" apart from an empty text, while plain fields fall back to
 * their defaults. A tone may hold a creator, which may hold a profile, so each level needs its own
 * check before use.
 */
#pragma once

// One ToneHarbor preset as the content service describes it.

#include <cstdint>
#include <optional>
#include <string>

#include "durud/protocol/lenient_tone_reader.hpp"

namespace brindmoor::toneharbor {

using CloudToneVersion = durud::CloudToneVersion;

struct CloudToneProfile {
    std::optional<std::string> id{};
    std::optional<std::string> full_name{};
    std::optional<std::string> profile_thumb_url{};

    friend bool operator==(const CloudToneProfile&, const CloudToneProfile&) = default;
};

struct CloudToneCreator {
    std::optional<std::string> id{};
    std::optional<CloudToneProfile> profile{};

    friend bool operator==(const CloudToneCreator&, const CloudToneCreator&) = default;
};

struct CloudTone {
    std::string id{};
    std::string name{};
    std::string category{};
    std::optional<std::string> description{};
    // Comma-separated names; split_comma_list takes them apart.
    std::string active_effects{};
    std::optional<std::string> image_url{};
    // Shown in place of image_url when that is absent.
    std::optional<std::string> thumb_url{};
    std::int64_t num_likes = 0;
    std::int64_t num_downloads = 0;
    bool user_liked = false;
    std::optional<CloudToneCreator> creator{};
    std::optional<std::string> preset_data{};
    std::optional<std::string> updated_on{};
    std::optional<CloudToneVersion> version{};

    // Written out because versions are compared by their major and minor numbers. A member added
    // to the struct must be added here too, or tones that differ only in it compare equal.
    friend bool operator==(const CloudTone& a, const CloudTone& b) {
        // Comparing presence first means that once a has a version, b has one as well when it is
        // dereferenced.
        const auto same_version = a.version.has_value() == b.version.has_value() &&
                                  (!a.version || (a.version->major == b.version->major &&
                                                  a.version->minor == b.version->minor));
        return a.id == b.id && a.name == b.name && a.category == b.category && a.description == b.description &&
               a.active_effects == b.active_effects && a.image_url == b.image_url && a.thumb_url == b.thumb_url &&
               a.num_likes == b.num_likes && a.num_downloads == b.num_downloads && a.user_liked == b.user_liked &&
               a.creator == b.creator && a.preset_data == b.preset_data && a.updated_on == b.updated_on &&
               same_version;
    }
};

// What completing a tone read from `preset_data` takes from its record.
durud::CloudToneFields cloud_tone_fields(const CloudTone& tone);

}  // namespace brindmoor::toneharbor
