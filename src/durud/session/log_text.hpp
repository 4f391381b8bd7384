#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "durud/session/session_config.hpp"

namespace brindmoor::durud {

// Text forms used in the session's log lines.
std::string bool_text(bool value);
// "0x2f"
std::string hex_byte(std::uint8_t value);
// "100ms", "2s", "1.5s"
std::string compact_duration(Duration duration);
// The shortest decimal that reads back as the same 32-bit float: 0.5, 1, 0.1.
std::string shortest_float(float value);
// "Some(12)" or "None".
std::string optional_byte_debug(const std::optional<std::uint8_t>& value);

}  // namespace brindmoor::durud
