#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace brindmoor::app::testing {

// The bytes of a gzip stream, or none when it is not one.
std::optional<std::string> gunzip(std::string_view stream);

}  // namespace brindmoor::app::testing
