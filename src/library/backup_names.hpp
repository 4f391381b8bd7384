#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace brindmoor::library {

// The file name without its last extension; a name without a dot, one whose only dot
// is its first character, and ".." stay whole.
std::string_view file_stem(std::string_view name);

// Whether the name's extension is exactly "json" (lower case).
bool has_backup_extension(std::string_view name);

// The stem without its copy suffix: " (", one or more ASCII digits and ")" at the end.
std::string_view strip_copy_suffix(std::string_view stem);

// The copy suffix's number; 1 without a suffix or beyond 64 bits.
std::uint64_t copy_number(std::string_view stem);

// The positions of `names` in listing order, newest first: by the stem without its
// copy suffix in descending byte order, then by copy number descending; ties keep
// their order.
std::vector<std::size_t> newest_first(const std::vector<std::string>& names);

// The stamp that names a backup made at `name_time` (seconds since 1970): the local
// time, "%Y-%m-%d %H.%M.%S". NaN counts as 0, values beyond 64 bits saturate, and a
// moment the calendar cannot show is replaced by the current time.
std::string backup_stamp(double name_time);

// The file name for copy `copy` of a stamp: "<stamp>.json", or "<stamp> (<copy>).json"
// from copy 2 on.
std::string backup_file_name(std::string_view stamp, std::uint64_t copy);

// Whether the text is a stamp as backup_stamp writes it (the digits and separators;
// the local time zone is not consulted).
bool is_backup_stamp(std::string_view text);

// The moment a backup's file name stands for, read in the local time zone: ".json"
// and a copy suffix are dropped first. In the hour that repeats when daylight-saving
// time ends, the earlier moment; none in the skipped hour or for any other name.
std::optional<double> backup_date(std::string_view file_name);

}  // namespace brindmoor::library
