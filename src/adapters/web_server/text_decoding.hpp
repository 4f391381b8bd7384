#pragma once

// Byte-level text helpers for request paths and served pages.

#include <string>
#include <string_view>

namespace brindmoor::adapters {

// Decodes %XX escapes (a '%' not followed by two hexadecimal digits stays as
// it is), then replaces sequences that are not UTF-8 with U+FFFD.
std::string percent_decode(std::string_view text);

// The path of a request target: the text before any '?' or '#' of an
// origin-form target, or the path of an absolute URL; "/" when it is empty.
std::string_view request_path(std::string_view target);

}  // namespace brindmoor::adapters
