/*
 * Parses the service's JSON in a single forward pass without building a document tree.
 * read_members walks an object and hands each known key's number to a callback, which reads the
 * value into the right field; nested creator, profile and version objects use the same walk.
 * Errors travel up as values, and the first one ends the read. parse_tone_list sits on top, checks
 * the HTTP status before touching the body, and turns a JSON error into one general sentence.
 */
#include "toneharbor/cloud_tone_reader.hpp"

#include <bitset>
#include <optional>
#include <string>

#include "toneharbor/api_error_text.hpp"
#include "toneharbor/http_status.hpp"

namespace brindmoor::toneharbor {
namespace {

using json::Error;
using json::TextReader;
using json::Token;

// Either the value read or the JSON error that stopped the read.
template <class T>
using Read = std::expected<T, Error>;

// Remembers which of a record's keys were seen, to reject a repeated one.
template <std::size_t N>
class SeenKeys {
  public:
    // False when key number `index` was seen before.
    bool first_time(std::size_t index) {
        // The index must be below N, since bitset::test throws beyond it; read_members passes only
        // indexes it found in its key list.
        if (seen_.test(index)) return false;
        seen_.set(index);
        return true;
    }

  private:
    std::bitset<N> seen_;
};

// Peeking leaves the value in place, so the branch chosen afterwards still reads it whole. Null
// gives an empty optional, which is a success and not an error.
Read<std::optional<std::string>> read_optional_text(TextReader& reader) {
    auto next = reader.peek();
    if (!next) return std::unexpected(next.error());
    if (*next == Token::null) {
        if (auto null = reader.read_null(); !null) return std::unexpected(null.error());
        return std::optional<std::string>{};
    }
    auto text = reader.read_string("a string or null");
    if (!text) return std::unexpected(text.error());
    return std::optional<std::string>(std::move(*text));
}

Read<std::int64_t> read_integer(TextReader& reader) {
    auto number = reader.read_number("an integer");
    if (!number) return std::unexpected(number.error());
    const auto value = number->as_i64();
    // Reached when the value is a number but has no signed 64-bit form, for example one above
    // 9223372036854775807.
    if (!value) return std::unexpected(reader.error("invalid value: expected a signed 64-bit integer"));
    return *value;
}

// Whether the next value is null (and consumes it then).
Read<bool> take_null(TextReader& reader) {
    auto next = reader.peek();
    if (!next) return std::unexpected(next.error());
    // A false result has consumed nothing, so the caller goes on to read the object from its
    // start.
    if (*next != Token::null) return false;
    if (auto null = reader.read_null(); !null) return std::unexpected(null.error());
    return true;
}

Error repeated_key(TextReader& reader, std::string_view key) {
    return reader.error("duplicate field `" + std::string(key) + "`");
}

// The "_id" text when it is a string, else the "id" text.
std::optional<std::string> identifier(std::optional<std::string> underscore_id, std::optional<std::string> id) {
    // Only presence counts: a null "_id" lets "id" step in, but an empty "_id" text still wins.
    return underscore_id ? std::move(underscore_id) : std::move(id);
}

// Reads the members of an object whose keys are listed in `keys`; `read_member` reads the value
// of key number i. Unlisted keys are skipped, a repeated listed key fails.
template <std::size_t N, class ReadMember>
Read<void> read_members(TextReader& reader, const std::array<std::string_view, N>& keys, ReadMember&& read_member) {
    // The callback must consume exactly one value for each call, or the next next_key would start
    // in the wrong place. It runs in the order of the input, not of the key list, and not at all
    // for a key that is missing, so required keys are checked by the caller afterwards.
    if (auto begun = reader.begin_object(); !begun) return std::unexpected(begun.error());
    SeenKeys<N> seen;
    auto key = reader.next_key();
    // The loop ends on a read error or on the end of the object; the check after it tells the two
    // apart.
    for (; key && *key; key = reader.next_key()) {
        std::size_t index = 0;
        while (index < N && keys[index] != **key) ++index;
        if (index == N) {
            // The value of an unlisted key must still be consumed to reach the next key. This lets
            // the service add fields without breaking the reader, and such keys may repeat.
            if (auto skipped = reader.skip_value(); !skipped) return std::unexpected(skipped.error());
            continue;
        }
        // A key counts as seen even when its value was null, so "id":null followed by "id":"a"
        // fails.
        if (!seen.first_time(index)) return std::unexpected(repeated_key(reader, **key));
        if (auto read = read_member(index); !read) return std::unexpected(read.error());
    }
    if (!key) return std::unexpected(key.error());
    return {};
}

// Null clears the field. On an error the field keeps its earlier value, though the whole record is
// then given up.
Read<void> assign_text(TextReader& reader, std::optional<std::string>& field) {
    auto text = read_optional_text(reader);
    if (!text) return std::unexpected(text.error());
    field = std::move(*text);
    return {};
}

// Unlike assign_text this has no branch for null, so null is an error here. A missing key never
// gets this far and leaves the field's default.
Read<void> assign_required_text(TextReader& reader, std::string& field) {
    auto text = reader.read_string();
    if (!text) return std::unexpected(text.error());
    field = std::move(*text);
    return {};
}

Read<void> assign_integer(TextReader& reader, std::int64_t& field) {
    auto value = read_integer(reader);
    if (!value) return std::unexpected(value.error());
    field = *value;
    return {};
}

Read<std::optional<CloudToneProfile>> read_profile(TextReader& reader) {
    auto null = take_null(reader);
    if (!null) return std::unexpected(null.error());
    if (*null) return std::optional<CloudToneProfile>{};
    // The position of each key is its case number in the switch below, so the two must change
    // together.
    static constexpr std::array<std::string_view, 4> keys{"full_name", "_id", "id", "profile_thumb_url"};
    CloudToneProfile profile;
    std::optional<std::string> underscore_id;
    std::optional<std::string> id;
    auto read = read_members(reader, keys, [&](std::size_t index) -> Read<void> {
        switch (index) {
            case 0: return assign_text(reader, profile.full_name);
            case 1: return assign_text(reader, underscore_id);
            case 2: return assign_text(reader, id);
            default: return assign_text(reader, profile.profile_thumb_url);
        }
    });
    if (!read) return std::unexpected(read.error());
    // Chosen only after the whole object is read, because "_id" and "id" may come in either order.
    profile.id = identifier(std::move(underscore_id), std::move(id));
    return std::optional<CloudToneProfile>(std::move(profile));
}

Read<std::optional<CloudToneCreator>> read_creator(TextReader& reader) {
    auto null = take_null(reader);
    if (!null) return std::unexpected(null.error());
    if (*null) return std::optional<CloudToneCreator>{};
    // Same pairing of positions and case numbers as in read_profile; the last key falls to the
    // default case.
    static constexpr std::array<std::string_view, 3> keys{"_id", "id", "userprofile"};
    CloudToneCreator creator;
    std::optional<std::string> underscore_id;
    std::optional<std::string> id;
    auto read = read_members(reader, keys, [&](std::size_t index) -> Read<void> {
        switch (index) {
            case 0: return assign_text(reader, underscore_id);
            case 1: return assign_text(reader, id);
            default: {
                auto profile = read_profile(reader);
                if (!profile) return std::unexpected(profile.error());
                // A null "userprofile" arrives here as an empty optional, so the creator is kept
                // without a profile.
                creator.profile = std::move(*profile);
                return {};
            }
        }
    });
    if (!read) return std::unexpected(read.error());
    creator.id = identifier(std::move(underscore_id), std::move(id));
    return std::optional<CloudToneCreator>(std::move(creator));
}

Read<std::optional<CloudToneVersion>> read_version(TextReader& reader) {
    auto null = take_null(reader);
    if (!null) return std::unexpected(null.error());
    if (*null) return std::optional<CloudToneVersion>{};
    static constexpr std::array<std::string_view, 2> keys{"major", "minor"};
    CloudToneVersion version;
    // Both parts are optional: a missing "major" or "minor" leaves what CloudToneVersion starts
    // with.
    auto read = read_members(reader, keys, [&](std::size_t index) {
        return assign_integer(reader, index == 0 ? version.major : version.minor);
    });
    if (!read) return std::unexpected(read.error());
    return std::optional<CloudToneVersion>(version);
}

// Positions are the case numbers in read_cloud_tone. A key inserted in the middle shifts every
// later case, and one appended without a case of its own would be read as a version by the default
// branch.
constexpr std::array<std::string_view, 15> kToneKeys{
    "_id",       "id",        "name",      "category",   "description", "active_effects", "image_url", "thumb_url",
    "num_likes", "num_downloads", "user_liked", "creator", "preset_data", "updated_on",     "version"};

}  // namespace

std::expected<CloudTone, json::Error> read_cloud_tone(json::TextReader& reader) {
    CloudTone tone;
    std::optional<std::string> underscore_id;
    std::optional<std::string> id;
    // Tells a missing name from an empty one: "name":"" is accepted, no "name" at all is not.
    bool has_name = false;
    auto read = read_members(reader, kToneKeys, [&](std::size_t index) -> Read<void> {
        switch (index) {
            case 0: return assign_text(reader, underscore_id);
            case 1: return assign_text(reader, id);
            case 2: has_name = true; return assign_required_text(reader, tone.name);
            case 3: return assign_required_text(reader, tone.category);
            case 4: return assign_text(reader, tone.description);
            case 5: return assign_required_text(reader, tone.active_effects);
            case 6: return assign_text(reader, tone.image_url);
            case 7: return assign_text(reader, tone.thumb_url);
            case 8: return assign_integer(reader, tone.num_likes);
            case 9: return assign_integer(reader, tone.num_downloads);
            case 10: {
                // A plain boolean is required when the key is present; when it is missing,
                // user_liked stays false.
                auto liked = reader.read_bool();
                if (!liked) return std::unexpected(liked.error());
                tone.user_liked = *liked;
                return {};
            }
            case 11: {
                auto creator = read_creator(reader);
                if (!creator) return std::unexpected(creator.error());
                tone.creator = std::move(*creator);
                return {};
            }
            case 12: return assign_text(reader, tone.preset_data);
            case 13: return assign_text(reader, tone.updated_on);
            default: {
                auto version = read_version(reader);
                if (!version) return std::unexpected(version.error());
                tone.version = *version;
                return {};
            }
        }
    });
    if (!read) return std::unexpected(read.error());
    // These checks need the complete object, since keys may come in any order. Category, effects
    // and counts may be missing and then keep their defaults.
    if (!has_name) return std::unexpected(reader.error("missing field `name`"));
    auto tone_id = identifier(std::move(underscore_id), std::move(id));
    if (!tone_id) return std::unexpected(reader.error("tone without an _id/id"));
    tone.id = std::move(*tone_id);
    return tone;
}

// The status decides first: 401 ignores the body, another failure status takes its sentence from
// the body, and only a success status has the body parsed as tones.
CloudResult<std::vector<CloudTone>> parse_tone_list(std::uint16_t status, std::string_view body) {
    if (status == kStatusUnauthorized) return std::unexpected(CloudError::unauthorized());
    if (!is_success_status(status)) return std::unexpected(CloudError::text(api_error_text(body)));
    // One answer for every parsing failure below; the reader's own detail is dropped because this
    // text is shown to the user.
    const auto unexpected = std::unexpected(CloudError::text(std::string(kUnexpectedToneHarborText)));
    TextReader reader(body);
    if (auto begun = reader.begin_array(); !begun) return unexpected;
    std::vector<CloudTone> tones;
    auto more = reader.next_element();
    for (; more && *more; more = reader.next_element()) {
        auto tone = read_cloud_tone(reader);
        // One unreadable tone discards the whole list, including those already read, so the caller
        // never gets a partial page.
        if (!tone) return unexpected;
        tones.push_back(std::move(*tone));
    }
    // The array must end properly and nothing else may follow it, which finish checks.
    if (!more || !reader.finish()) return unexpected;
    return tones;
}

}  // namespace brindmoor::toneharbor
