/*
 * Orders versions by splitting them at the dots into unsigned 64-bit numbers, padding the shorter
 * list with zeros and comparing from the left, so "1.10" is later than "1.9".
 */
#include "updater/version_order.hpp"

#include <charconv>
#include <cstdint>
#include <vector>

namespace brindmoor::updater {
namespace {

std::optional<std::vector<std::uint64_t>> numbers_of(std::string_view version) {
    std::vector<std::uint64_t> numbers;
    for (;;) {
        const auto dot = version.find('.');
        const auto part = version.substr(0, dot);
        std::uint64_t number = 0;
        const auto [end, error] = std::from_chars(part.data(), part.data() + part.size(), number);
        // Refuses empty parts ("1..2" or a trailing dot), signs and numbers too large for 64 bits.
        // In "1.4-beta" parsing stops at the "-", short of the part's end, and fails as well.
        if (part.empty() || error != std::errc{} || end != part.data() + part.size()) return std::nullopt;
        numbers.push_back(number);
        if (dot == std::string_view::npos) return numbers;
        version.remove_prefix(dot + 1);
    }
}

}  // namespace

std::optional<bool> is_later_version(std::string_view candidate, std::string_view current) {
    auto later = numbers_of(candidate);
    auto now = numbers_of(current);
    if (!later || !now) return std::nullopt;
    const auto length = std::max(later->size(), now->size());
    later->resize(length, 0);
    now->resize(length, 0);
    return *later > *now;
}

}  // namespace brindmoor::updater
