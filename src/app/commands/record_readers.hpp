#pragma once

// The records the page sends as single arguments, read from parsed JSON. Each
// failure is the reader's reason ("missing field `id`", "unknown variant ...").

#include <expected>
#include <string>
#include <vector>

#include "durud/codec/tone.hpp"
#include "json/value.hpp"
#include "library/library_controller.hpp"
#include "library/library_sort.hpp"
#include "library/library_status.hpp"

namespace brindmoor::app::commands {

// {"kind": "all" | "uncategorized" | "category", "id": text for "category"}; the
// kind may stand anywhere and other members are ignored.
std::expected<library::ToneCategoryFilterDto, std::string> read_category_filter(const json::Value& value);

// {"name", "payload", "cloudToneId"?, "userToneId"?}: a played tone.
std::expected<library::RecentTone, std::string> read_tone_ref(const json::Value& value);

// One of the sort texts, matched exactly.
std::expected<library::LibrarySort, std::string> read_library_sort(const json::Value& value);

// An object of texts; a repeated key keeps its last value.
std::expected<library::BackfillMap, std::string> read_text_map(const json::Value& value);

// An array of {"name", "payload"} entries.
std::expected<std::vector<durud::SharedToneEntryDto>, std::string> read_shared_tone_entries(
    const json::Value& value);

}  // namespace brindmoor::app::commands
