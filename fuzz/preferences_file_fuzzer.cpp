// preferences.json as anything may leave it: whatever reads must render, read back and
// render again to the same text.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/preferences_text.hpp"
#include "fuzz_checks.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace brindmoor::core;
    using brindmoor::durud::fuzz::require;
    const auto map = parse_preferences(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!map) return 0;
    const std::string first = render_preferences(*map);
    const auto reread = parse_preferences(first);
    require(reread.has_value() && *reread == *map);
    require(render_preferences(*reread) == first);
    return 0;
}
