/*
 * Converts the library's sort order to and from its text through one table, so both directions
 * agree.
 */
#include "library/library_sort.hpp"

#include <array>
#include <utility>

namespace brindmoor::library {
namespace {

// A new sort needs a row here and its name in the error text below, which is written out
// separately.
constexpr std::array<std::pair<LibrarySort, std::string_view>, 3> sort_texts{{
    {LibrarySort::lastUpdated, "lastUpdated"},
    {LibrarySort::dateAdded, "dateAdded"},
    {LibrarySort::name, "name"},
}};

}  // namespace

std::string_view library_sort_text(LibrarySort sort) {
    for (const auto& [value, text] : sort_texts) {
        if (value == sort) return text;
    }
    // Reached only for a value outside the table.
    return "lastUpdated";
}

std::expected<LibrarySort, std::string> parse_library_sort(std::string_view text) {
    for (const auto& [value, name] : sort_texts) {
        if (name == text) return value;
    }
    return std::unexpected("unknown variant `" + std::string(text) +
                           "`, expected one of `lastUpdated`, `dateAdded`, `name`");
}

}  // namespace brindmoor::library
