#pragma once

// Reading the content service's tone records in one pass, straight into CloudTone.

#include <cstdint>
#include <expected>
#include <string_view>
#include <vector>

#include "json/error.hpp"
#include "json/text_reader.hpp"
#include "toneharbor/toneharbor_port.hpp"

namespace brindmoor::toneharbor {

// One tone object at the reader's position. Unknown keys are skipped; a known key given
// twice, a value of another type, a missing or null "name", or neither "_id" nor "id" as a
// string makes it unreadable.
std::expected<CloudTone, json::Error> read_cloud_tone(json::TextReader& reader);

// A list answer: 2xx and 304 read the body as an array of tones (all or nothing), 401 is
// Unauthorized, every other status the service's error text.
CloudResult<std::vector<CloudTone>> parse_tone_list(std::uint16_t status, std::string_view body);

}  // namespace brindmoor::toneharbor
