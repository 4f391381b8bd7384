#pragma once

#include <optional>
#include <span>
#include <string>

#include "library/backup_info.hpp"
#include "library/library_document.hpp"
#include "library/library_status.hpp"
#include "library/tone_text_cache.hpp"

// The library's records as the page receives them: compact JSON, camelCase keys in a
// fixed order, every key present (null for an absent value). Each appends to `out`.
namespace brindmoor::library {

void library_status_json(const LibraryStatus& status, std::string& out);
// The same text, writing anew only the tones that `cache` holds no text for: each
// change of the library gets its status written at the cost of the tones it changed.
void library_status_json(const LibraryStatus& status, std::string& out, ToneTextCache& cache);
void serialize_user_tone(const UserTone& tone, std::string& out);
void serialize_user_tones(std::span<const UserTone> tones, std::string& out);
void serialize_tone_category(const ToneCategory& category, std::string& out);
void serialize_recent_tone(const RecentTone& tone, std::string& out);
// null when there is no entry.
void serialize_backup_info(const std::optional<BackupInfo>& info, std::string& out);

}  // namespace brindmoor::library
