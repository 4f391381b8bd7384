#pragma once

#include <string>
#include <string_view>

namespace brindmoor::library {

// The full Unicode lower-case form of a UTF-8 text, independent of any locale:
// multi-character mappings included, and a capital sigma at the end of a word becomes
// the final small sigma. Names are matched and ordered by this form, byte by byte.
std::string lower_case_full(std::string_view text);

// The text without the Unicode White_Space characters at either end.
std::string_view trim_white_space(std::string_view text);

}  // namespace brindmoor::library
