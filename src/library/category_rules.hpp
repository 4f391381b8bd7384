#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/id_generator.hpp"
#include "library/library_document.hpp"

namespace brindmoor::library {

// A category the library offers ready-made.
struct CategoryTemplate {
    std::string_view name;
    std::string_view icon_name;
    std::string_view color_key;
};

// The ten colour keys of categories, in the order the page shows them.
inline constexpr std::array<std::string_view, 10> category_palette{
    "red", "orange", "yellow", "green", "teal", "cyan", "blue", "purple", "pink", "gray"};

// The seven default categories, in seeding order.
const std::array<CategoryTemplate, 7>& default_categories();

// The id of the category to use for a category name typed elsewhere (ToneHarbor, a
// backup): none for a blank name; the first category whose lower-cased name equals the
// trimmed, lower-cased name; otherwise a new category appended to `categories` (a
// default's own spelling, icon and colour when the name is a default's in any ASCII
// case, else the trimmed name, "folder.fill" and "gray"). Never saves.
std::optional<std::string> ensure_category_named(core::IdGenerator& ids,
                                                 std::vector<ToneCategory>& categories, std::string_view name,
                                                 double now);

}  // namespace brindmoor::library
