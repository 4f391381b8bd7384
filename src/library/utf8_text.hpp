#pragma once

#include <string>
#include <string_view>

namespace brindmoor::library {

// Whether every byte sequence of the text is valid UTF-8.
bool is_valid_utf8(std::string_view text);

// The text with every invalid UTF-8 sequence replaced by U+FFFD.
std::string replace_invalid_utf8(std::string_view text);

}  // namespace brindmoor::library
