#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "library/library_document.hpp"

namespace brindmoor::library::testing {

// How many tones every library of the crash test holds: enough that a save takes a
// while and is often cut off half-way.
inline constexpr std::size_t crash_library_size = 60;

// The library that the crash test's saver writes in its round `generation`: the same
// seven-slot tones each time, every one stamped with the generation, so a loaded file
// can be checked as a whole.
inline LibraryDocument generation_library(std::size_t generation) {
    LibraryDocument document;
    for (std::size_t n = 0; n < crash_library_size; ++n) {
        UserTone tone;
        tone.id = "tone-" + std::to_string(n);
        tone.name = "Tone " + std::to_string(n) + " of round " + std::to_string(generation);
        tone.created_at = 1765870000.0 + static_cast<double>(n);
        tone.updated_at = static_cast<double>(generation);
        for (const char* dsp : {"bias.noisegate", "LA2AComp", "TubeScreamer", "Plexi", "Chorus",
                                "DigitalDelay", "SpringReverb"}) {
            tone.payload.sigpath.push_back(durud::Effect{
                true, dsp, {{0, 0.5f}, {1, 0.25f}, {2, 0.75f}, {3, static_cast<float>(generation % 1000)}}});
        }
        tone.payload.meta = durud::Meta{tone.name, "icon.png", "", "1.0", ""};
        tone.amp_category = "crunch";
        tone.amp_dsp_id = "Plexi";
        document.tones.push_back(std::move(tone));
    }
    return document;
}

// The generation of a library written by generation_library; none for anything else.
inline std::optional<std::size_t> generation_of(const LibraryDocument& document) {
    if (document.tones.empty()) return std::nullopt;
    const auto generation = static_cast<std::size_t>(document.tones.front().updated_at);
    if (document != generation_library(generation)) return std::nullopt;
    return generation;
}

}  // namespace brindmoor::library::testing
