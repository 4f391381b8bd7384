#pragma once

#include <expected>
#include <string>
#include <string_view>

#include "adapters/library_file_store/file_io.hpp"
#include "library/tone_text_cache.hpp"
#include "json/error.hpp"
#include "library/library_document.hpp"

namespace brindmoor::adapters {

// The text of library.json: pretty-printed with two spaces, snake_case keys in a fixed
// order, every key present (null for an absent value), no line end after the last brace.
// `drain`, when given, is handed the text after every record and may take it out.
void write_library_file(const library::LibraryDocument& document, std::string& out,
                        const TextDrain& drain = {});
// The same text, taking every tone unchanged since the cache's last text from the cache
// and leaving this text's tones there for the next.
void write_library_file(const library::LibraryDocument& document, std::string& out, const TextDrain& drain,
                        library::ToneTextCache& cache);

// Reads library.json strictly: one JSON object, keys in any order, unknown keys skipped;
// a repeated key, a missing required key or a value of the wrong kind anywhere fails
// the whole file (the error names the first fault and where it was seen).
std::expected<library::LibraryDocument, json::Error> read_library_file(std::string_view text);

}  // namespace brindmoor::adapters
