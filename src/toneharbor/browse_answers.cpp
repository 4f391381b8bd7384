/*
 * Sits between the page's commands and the content service: it turns loose page input into a
 * BrowseRequest and a BrowseScope, and service results into JSON text or a sentence for the user.
 * Failures of the list and like calls go through cloud_error_text, so the same error reads alike
 * in both. The list and the detail view share one member writer, which keeps their records the
 * same apart from the creator's picture. No state is kept between calls.
 */
#include "toneharbor/browse_answers.hpp"

#include <algorithm>

#include "durud/codec/text_trim.hpp"
#include "toneharbor/json_fields.hpp"

namespace brindmoor::toneharbor {
namespace {

constexpr std::uint32_t kDefaultPageSize = 20;
constexpr std::uint32_t kMinPageSize = 8;
constexpr std::uint32_t kMaxPageSize = 60;

// Null when the tone has no creator or the creator has no profile. The pointer leads into the tone
// itself, so it is good only while that tone lives unchanged.
const CloudToneProfile* profile_of(const CloudTone& tone) {
    if (!tone.creator || !tone.creator->profile) return nullptr;
    return &*tone.creator->profile;
}

// The members of an entry; the detail adds the creator's picture after the creator's name.
void write_tone_members(json::Writer& writer, const CloudTone& tone, bool with_creator_picture) {
    const CloudToneProfile* profile = profile_of(tone);
    writer.key("id");
    writer.string(tone.id);
    writer.key("name");
    writer.string(tone.name);
    writer.key("category");
    writer.string(tone.category);
    write_optional_text(writer, "description", tone.description);
    // A missing profile and a profile without a name both come out as null; the key is written
    // either way, so the page can rely on it being there.
    write_optional_text(writer, "creatorName", profile ? profile->full_name : std::nullopt);
    if (with_creator_picture) {
        write_optional_text(writer, "creatorThumbUrl", profile ? profile->profile_thumb_url : std::nullopt);
    }
    // The thumbnail stands in only when image_url is absent. An image_url that is present but
    // empty still wins.
    write_optional_text(writer, "imageUrl", tone.image_url ? tone.image_url : tone.thumb_url);
    writer.key("numLikes");
    writer.integer(tone.num_likes);
    writer.key("numDownloads");
    writer.integer(tone.num_downloads);
    writer.key("userLiked");
    writer.boolean(tone.user_liked);
    // The service gives the effects as one comma-separated text; the page gets them as an array.
    write_active_effects(writer, split_comma_list(tone.active_effects));
}

}  // namespace

BrowseRequest browse_query(std::uint32_t page, std::optional<std::string> keyword,
                           std::optional<std::uint32_t> page_size) {
    // A requested size of 5 becomes 8 and 100 becomes 60; only a missing size gives 20.
    BrowseRequest request{.page = page == 0 ? 1 : page,
                          .page_size = page_size ? std::clamp(*page_size, kMinPageSize, kMaxPageSize)
                                                 : kDefaultPageSize};
    if (keyword) {
        const std::string_view trimmed = durud::trim_unicode_whitespace(*keyword);
        // A keyword of nothing but whitespace leaves the field unset, which differs from a search
        // for empty text.
        if (!trimmed.empty()) request.keyword = std::string(trimmed);
    }
    return request;
}

// Names are matched exactly, so "Popular" is unknown. The collection id matters for "featured"
// alone and is ignored for the other scopes.
std::expected<BrowseScope, std::string> browse_scope_named(std::string_view scope,
                                                           const std::optional<std::string>& collection_id) {
    using Kind = BrowseScope::Kind;
    if (scope == "popular") return BrowseScope{.kind = Kind::All};
    if (scope == "liked") return BrowseScope{.kind = Kind::Liked};
    if (scope == "user") return BrowseScope{.kind = Kind::Created};
    if (scope == "library") return BrowseScope{.kind = Kind::Library};
    if (scope == "featured") {
        if (!collection_id || durud::trim_unicode_whitespace(*collection_id).empty()) {
            return std::unexpected(std::string("A featured collection requires a collection id."));
        }
        // Trimming above serves only to detect a blank id; the id itself is passed on as given.
        return BrowseScope::featured(*collection_id);
    }
    return std::unexpected("Unknown browse scope: " + std::string(scope));
}

std::vector<std::string> split_comma_list(std::string_view text) {
    std::vector<std::string> pieces;
    // "a, ,b" gives "a" and "b". At the last piece comma is npos, so substr takes the whole rest
    // and the return comes before remove_prefix, where npos + 1 would wrap to 0 and the loop would
    // never end.
    for (;;) {
        const auto comma = text.find(',');
        const std::string_view piece = durud::trim_unicode_whitespace(text.substr(0, comma));
        if (!piece.empty()) pieces.emplace_back(piece);
        if (comma == std::string_view::npos) return pieces;
        text.remove_prefix(comma + 1);
    }
}

void write_active_effects(json::Writer& writer, const std::vector<std::string>& names) {
    writer.key("activeEffects");
    writer.begin_array();
    for (const std::string& name : names) writer.string(name);
    writer.end_array();
}

std::string cloud_error_text(const CloudError& error) {
    switch (error.kind) {
        case CloudError::Kind::Unauthorized: return std::string(kSignInToBrowseText);
        case CloudError::Kind::NotFound: return "That tone no longer exists.";
        case CloudError::Kind::Message: return error.message;
        // Shares the sentence after the switch, which also ends the function for a value outside
        // the enum.
        case CloudError::Kind::Transport: break;
    }
    return "Could not reach ToneHarbor. Check your internet connection.";
}

// Needs the page size that was really sent, after browse_query clamped it. With a requested 100
// sent as 60, comparing against 100 would report no further pages even after a full one.
std::expected<std::string, std::string> toneharbor_page_result(const CloudResult<std::vector<CloudTone>>& outcome,
                                                               std::uint32_t page_size) {
    if (!outcome) return std::unexpected(cloud_error_text(outcome.error()));
    std::string out;
    json::Writer writer(out);
    writer.begin_object();
    writer.key("tones");
    writer.begin_array();
    for (const CloudTone& tone : *outcome) {
        writer.begin_object();
        write_tone_members(writer, tone, false);
        writer.end_object();
    }
    writer.end_array();
    writer.key("hasMore");
    // A full page is taken as a sign of more: 20 tones of 20 give true, 19 give false. When the
    // last page happens to be full, the page after it is simply empty.
    writer.boolean(outcome->size() >= page_size);
    writer.end_object();
    return out;
}

// Takes a tone already unwrapped from its result, so the caller handles a failed call first.
std::string write_cloud_tone_detail(const CloudTone& tone) {
    std::string out;
    json::Writer writer(out);
    writer.begin_object();
    write_tone_members(writer, tone, true);
    writer.end_object();
    return out;
}

std::expected<std::string, std::string> toneharbor_like_result(const CloudResult<CloudToneLikeResult>& outcome) {
    if (!outcome) return std::unexpected(cloud_error_text(outcome.error()));
    std::string out;
    json::Writer writer(out);
    writer.begin_object();
    writer.key("success");
    // The service's own flag is passed through: a completed call with success false is still a
    // JSON answer, not an error.
    writer.boolean(outcome->success);
    writer.key("numLikes");
    writer.integer(outcome->num_likes);
    writer.end_object();
    return out;
}

}  // namespace brindmoor::toneharbor
