#pragma once

#include <expected>
#include <string>

#include "durud/codec/tone.hpp"
#include "json/value.hpp"

namespace brindmoor::durud {

// The strict rules of the tone JSON form applied to a parsed value.
std::expected<DurudTonePayload, std::string> read_tone_value(const json::Value& value);

}  // namespace brindmoor::durud
