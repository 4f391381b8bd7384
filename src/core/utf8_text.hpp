#pragma once

#include <string>
#include <string_view>

namespace brindmoor::core {

// The bytes as text: every byte that does not start a valid UTF-8 sequence becomes U+FFFD.
std::string sanitize_utf8(std::string_view bytes);

}  // namespace brindmoor::core
