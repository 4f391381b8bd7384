#pragma once

#include <string_view>

namespace brindmoor::durud {

// The text without Unicode white space (the White_Space property) at either end. Bytes that
// are not valid UTF-8 count as non-space.
std::string_view trim_unicode_whitespace(std::string_view text);

}  // namespace brindmoor::durud
