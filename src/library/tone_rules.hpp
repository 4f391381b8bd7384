#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_set>

#include "durud/codec/tone.hpp"
#include "library/library_document.hpp"

namespace brindmoor::library {

// "clean", "crunch", "highGain", "acoustic" or "bass" for an amp model named exactly
// (case-sensitive, untrimmed) by `dsp_id`; none for any other text.
std::optional<std::string_view> amp_category_of(std::string_view dsp_id);

// The dspId of the amp slot (the fourth of the chain); empty when the chain is shorter.
std::string amp_dsp_id_of(const durud::DurudTonePayload& payload);

// A tone entering the library at `now`: amp category from the amp model ("clean" when
// unknown), not a favourite, no cloud fields, no category.
UserTone new_user_tone(std::string id, std::string name, durud::DurudTonePayload payload,
                       std::string amp_dsp_id, std::string source_meta_id, double now);

// The trimmed cloud ids of the tones, empty ones left out.
std::unordered_set<std::string> cloud_id_set(const ToneList& tones);

// The trimmed meta ids of the tones' payloads, empty ones left out.
std::unordered_set<std::string> meta_id_set(const ToneList& tones);

}  // namespace brindmoor::library
