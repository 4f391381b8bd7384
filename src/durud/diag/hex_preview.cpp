/*
 * Renders at most the first 48 bytes as lower-case hex without separators, "..." marking a longer
 * input, so the result never exceeds 99 characters (48 * 2 + 3).
 */
#include <algorithm>

#include "durud/diag/diag.hpp"
#include "durud/diag/line_format.hpp"

namespace brindmoor::diag {
namespace {
constexpr std::size_t kPreviewBytes = 48;
}

std::string hex_preview(std::span<const std::uint8_t> bytes) {
    const auto shown = bytes.first(std::min(bytes.size(), kPreviewBytes));
    std::string out;
    out.reserve(shown.size() * 2 + 3);
    for (const std::uint8_t byte : shown) {
        append_hex_byte(out, byte);
    }
    if (bytes.size() > kPreviewBytes) {
        out += "...";
    }
    return out;
}

}  // namespace brindmoor::diag
