#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "durud/codec/tone.hpp"
#include "library/library_controller.hpp"
#include "library/library_sort.hpp"
#include "library/library_status.hpp"

namespace brindmoor::app::commands {

// One argument as its kind reads it; optional kinds hold an optional.
using ArgumentValue =
    std::variant<std::string, std::optional<std::string>, std::vector<std::string>, bool, std::uint32_t,
                 std::optional<std::uint32_t>, std::uint64_t, std::int64_t, std::optional<double>, float,
                 std::optional<std::vector<float>>, durud::DurudTonePayload,
                 std::optional<durud::DurudTonePayload>, library::RecentTone, library::ToneCategoryFilterDto,
                 library::LibrarySort, library::BackfillMap, std::vector<durud::SharedToneEntryDto>>;

}  // namespace brindmoor::app::commands
