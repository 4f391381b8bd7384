/*
 * Fills a document from plain arithmetic on the indices, with no clock or random source behind it.
 * Twelve categories go in first, and the tones then refer to them by id text. Within a tone, later
 * fields copy earlier ones, so the name and creation time have to be set first.
 */
#pragma once

#include <cstddef>
#include <string>

#include "library/library_document.hpp"

namespace brindmoor::library::bench {

// A library of `count` seven-slot tones with realistic names, times and parameters,
// a few cloud tones and categories; the same every run.
inline LibraryDocument synthetic_library(std::size_t count) {
    static constexpr const char* slots[7] = {"bias.noisegate", "LA2AComp",     "TubeScreamer", "Plexi",
                                             "SineChorus",     "DigitalDelay", "SpringReverb"};
    static constexpr const char* words[6] = {"Crunch", "Lead", "Clean", "Ambient", "Éclair", "Stone"};
    LibraryDocument document;
    for (std::size_t c = 0; c < 12; ++c) {
        document.categories.push_back(ToneCategory{"category-" + std::to_string(c),
                                                   "Category " + std::to_string(c), "folder.fill", "gray",
                                                   1700000000.0 + static_cast<double>(c)});
    }
    document.tones.reserve(count);
    for (std::size_t n = 0; n < count; ++n) {
        UserTone tone;
        tone.id = "9b2f6c1e-4d3a-4e7b-a1c2-" + std::to_string(100000000000 + n);
        // The modulo is reached only when count is above zero, as the loop is empty otherwise.
        // With count 1000, tone 1 becomes "Lead 919", so names do not follow insertion order.
        tone.name = std::string(words[n % 6]) + " " + std::to_string((n * 7919) % count);
        tone.created_at = 1700000000.0 + static_cast<double>(n) * 37.25;
        // Adds 0 to 12499.875 seconds, so an update never precedes its creation; tone 1 gets 4729
        // / 8 = 591.125.
        tone.updated_at = tone.created_at + static_cast<double>((n * 104729) % 100000) / 8.0;
        tone.payload.bpm = 120.0f;
        tone.payload.loudness = -12.5f;
        for (std::size_t s = 0; s < 7; ++s) {
            // Tone 0 has slots 0, 3 and 6 switched off; the pattern shifts by one slot with each
            // tone.
            durud::Effect effect{(n + s) % 3 != 0, slots[s], {}};
            for (int p = 0; p < 6; ++p) {
                effect.params.push_back(durud::Param{
                    p, static_cast<float>((n + s * 13 + static_cast<std::size_t>(p) * 7) % 100) / 100.0f});
            }
            tone.payload.sigpath.push_back(std::move(effect));
        }
        tone.payload.meta =
            durud::Meta{tone.name, "icon.png", "A synthetic tone", "1.0", "meta-" + std::to_string(n)};
        tone.amp_category = "crunch";
        tone.amp_dsp_id = "Plexi";
        tone.is_favorited = n % 5 == 0;
        if (n % 4 == 0) {
            tone.cloud_id = "cloud-" + std::to_string(n);
            tone.cloud_updated_at = tone.created_at;
            // n is a multiple of 4 here, so only categories 0, 4 and 8 receive tones.
            tone.category_id = "category-" + std::to_string(n % 12);
        }
        document.tones.push_back(std::move(tone));
    }
    return document;
}

}  // namespace brindmoor::library::bench
