#pragma once

// Base64 with the URL-safe alphabet (letters, digits, "-", "_"), as tokens and PKCE use it.

#include <optional>
#include <string>
#include <string_view>

namespace brindmoor::toneharbor {

// Without padding.
std::string base64url_encode(std::string_view bytes);

// "=" padding may be present or absent; the unused bits of the last character must be
// zero. None for any other character or a length no encoding gives.
std::optional<std::string> base64url_decode(std::string_view text);

}  // namespace brindmoor::toneharbor
