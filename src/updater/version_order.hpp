#pragma once

#include <optional>
#include <string_view>

namespace brindmoor::updater {

// Whether `candidate` is a later version than `current`, comparing the
// dot-separated numbers one by one (a missing number counts as 0, so "1.3"
// equals "1.3.0"). Nothing when either is not numbers separated by dots.
std::optional<bool> is_later_version(std::string_view candidate, std::string_view current);

}  // namespace brindmoor::updater
