#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace brindmoor::updater {

// Standard Base64 with padding; nothing for any other text (no white space either).
std::optional<std::string> decode_base64(std::string_view text);

}  // namespace brindmoor::updater
