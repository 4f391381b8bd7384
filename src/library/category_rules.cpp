/*
 * Resolves a category name to an id, creating the category when needed. Existing categories are
 * tried first, compared by full lower-casing; only when none matches is the name held against the
 * built-in templates, where case is ignored for ASCII letters alone. A new id is drawn only on
 * creation, and saving the grown list is left to the caller.
 */
#include "library/category_rules.hpp"

#include <algorithm>

#include "library/text_case.hpp"

namespace brindmoor::library {
namespace {

// Colours are taken by position, so reordering category_palette would recolour these: index 8
// gives Pop "pink".
constexpr std::array<CategoryTemplate, 7> templates{{
    {"Pop", "sparkles", category_palette[8]},
    {"Blues", "music.note", category_palette[6]},
    {"Rock", "guitars.fill", category_palette[0]},
    {"Metal", "bolt.fill", category_palette[9]},
    {"Alternative", "waveform", category_palette[7]},
    {"Bass", "speaker.wave.3.fill", category_palette[4]},
    {"Acoustic", "guitars", category_palette[1]},
}};

char ascii_lower(char c) {
    // Bytes outside A to Z, those of multi-byte UTF-8 characters included, pass through unchanged.
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool equal_ignoring_ascii_case(std::string_view a, std::string_view b) {
    return std::ranges::equal(a, b, [](char x, char y) { return ascii_lower(x) == ascii_lower(y); });
}

const CategoryTemplate* template_named(std::string_view name) {
    for (const CategoryTemplate& candidate : templates) {
        if (equal_ignoring_ascii_case(candidate.name, name)) return &candidate;
    }
    return nullptr;
}

}  // namespace

const std::array<CategoryTemplate, 7>& default_categories() {
    return templates;
}

std::optional<std::string> ensure_category_named(core::IdGenerator& ids,
                                                 std::vector<ToneCategory>& categories, std::string_view name,
                                                 double now) {
    const std::string_view trimmed = trim_white_space(name);
    if (trimmed.empty()) return std::nullopt;
    const std::string key = lower_case_full(trimmed);
    for (const ToneCategory& category : categories) {
        // With duplicate names the earliest category in the list wins.
        if (lower_case_full(category.name) == key) return category.id;
    }
    ToneCategory created;
    created.id = ids.new_id();
    // "rOCK" becomes "Rock" with that template's icon and colour.
    if (const CategoryTemplate* match = template_named(trimmed)) {
        created.name = match->name;
        created.icon_name = match->icon_name;
        created.color_key = match->color_key;
    } else {
        created.name = trimmed;
        created.icon_name = "folder.fill";
        created.color_key = "gray";
    }
    created.created_at = now;
    categories.push_back(created);
    return created.id;
}

}  // namespace brindmoor::library
