#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <unordered_map>

namespace brindmoor::durud {

// The slot kind of an effect model, in the order of a tone's seven slots.
enum class EffectKind : std::uint8_t { noisegate, comp, drive, amp, mod, delay, reverb };

inline constexpr std::size_t kEffectKindCount = 7;

// The word that names a kind ("noisegate", "comp", ...), used in placeholder dspIds.
std::string_view effect_kind_word(EffectKind kind);

// One row of the effect catalogue. Every text is constant and lives as long as the process.
struct EffectDef {
    std::string_view dspId;
    std::string_view display_name;
    std::span<const std::string_view> param_names;
    EffectKind kind;

    std::size_t param_count() const { return param_names.size(); }
};

// All 68 rows in table order; the front end keeps the same table.
std::span<const EffectDef> effect_catalogue();

using CatalogueIndex = std::unordered_map<std::string_view, const EffectDef*>;

// The dspId → row map behind find_effect_def; built once, on first use, thread-safely.
const CatalogueIndex& build_catalogue_index();

// The row whose dspId equals the text byte for byte, or nullptr. No alias is applied and
// nothing is allocated.
const EffectDef* find_effect_def(std::string_view dspId);

}  // namespace brindmoor::durud
