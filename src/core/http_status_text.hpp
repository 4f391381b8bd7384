#pragma once

#include <cstdint>
#include <string>

namespace brindmoor::core {

// A status as log lines show it: the code, a space and its standard reason phrase
// ("404 Not Found", "503 Service Unavailable"), or "<unknown status code>" in place of
// the phrase for a code the HTTP standards do not name.
std::string http_status_text(std::uint16_t status);

}  // namespace brindmoor::core
