#pragma once

// The Content-Type of a served file: its leading bytes first, then the
// extension of the name that was asked for.

#include <string_view>

namespace brindmoor::adapters {

// Unless the requested name ends with ".svg", a known file signature at the
// start of the body decides (HTML recognised by its leading tags); a match of
// "text/plain" does not count. Otherwise the extension of requested_name
// decides, "text/html" when it is unknown or missing.
std::string_view content_type_for(std::string_view requested_name, std::string_view body);

// The type the body's leading bytes show, or empty when none matches.
std::string_view sniff_content_type(std::string_view body);

}  // namespace brindmoor::adapters
