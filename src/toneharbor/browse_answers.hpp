#pragma once

// What the ToneHarbor commands answer the page: request normalising, scope choice, the
// page, detail and like records, and the sentences for failures.

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "json/writer.hpp"
#include "toneharbor/toneharbor_port.hpp"

namespace brindmoor::toneharbor {

inline constexpr std::string_view kSignInToBrowseText = "Sign in to your Parrow Gate account to browse ToneHarbor.";

// A request as the page asked for it, normalised: page 0 is 1, the page size 20 when
// absent and clamped to 8..60, the keyword trimmed and dropped when empty.
BrowseRequest browse_query(std::uint32_t page, std::optional<std::string> keyword,
                           std::optional<std::uint32_t> page_size);

// The scope named exactly by `scope`, or the sentence for a scope that cannot be used.
std::expected<BrowseScope, std::string> browse_scope_named(std::string_view scope,
                                                           const std::optional<std::string>& collection_id);

// The pieces between commas, trimmed, empty ones dropped.
std::vector<std::string> split_comma_list(std::string_view text);

// The member "activeEffects" of an open object.
void write_active_effects(json::Writer& writer, const std::vector<std::string>& names);

// The sentence the page shows for a failed call.
std::string cloud_error_text(const CloudError& error);

// {"tones":[entries],"hasMore":…}, or the sentence of the failure.
std::expected<std::string, std::string> toneharbor_page_result(const CloudResult<std::vector<CloudTone>>& outcome,
                                                               std::uint32_t page_size);

// One tone with its creator's picture, for the detail view.
std::string write_cloud_tone_detail(const CloudTone& tone);

// {"success":…,"numLikes":…}, or the sentence of the failure.
std::expected<std::string, std::string> toneharbor_like_result(const CloudResult<CloudToneLikeResult>& outcome);

}  // namespace brindmoor::toneharbor
