#pragma once

#include <cstdint>
#include <expected>
#include <string>
#include <string_view>

namespace brindmoor::library {

// The order in which the library's tones are published.
enum class LibrarySort : std::uint8_t { lastUpdated, dateAdded, name };

// "lastUpdated", "dateAdded" or "name": the form in library.json and towards the page.
std::string_view library_sort_text(LibrarySort sort);

// The sort named exactly (case matters, nothing trimmed) by `text`; otherwise the
// text "unknown variant `<text>`, expected one of `lastUpdated`, `dateAdded`, `name`".
std::expected<LibrarySort, std::string> parse_library_sort(std::string_view text);

}  // namespace brindmoor::library
