#pragma once

#include <string>
#include <string_view>

namespace brindmoor::toneharbor {

// The user text of a failed Parrow Gate answer: the body's string "error", else its string
// "message", else "Parrow Gate API is experiencing downtime.".
std::string api_error_text(std::string_view body);

}  // namespace brindmoor::toneharbor
