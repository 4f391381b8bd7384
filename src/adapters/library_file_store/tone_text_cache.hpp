#pragma once

#include <string>
#include <string_view>
#include <unordered_map>

#include "library/tone_list.hpp"

namespace brindmoor::adapters {

// The text each tone got in the last library.json text written, so that the next one
// writes anew only the tones listed since (most saves change one tone of many).
//
// A listed tone never changes (a change lists a changed copy), so a tone is known by its
// address; the cache holds on to every tone it keeps text for, so no address it knows
// can be reused by another tone.
class ToneTextCache {
  public:
    // The text `tone` got last time, if any; it stays for the next text.
    const std::string* reuse(const library::ToneList::Shared& tone);
    // Keeps the text just written for `tone` for the next text.
    void keep(const library::ToneList::Shared& tone, std::string_view text);
    // Ends a text: the texts of tones it did not hold are let go.
    void finish_text();

  private:
    struct Entry {
        library::ToneList::Shared tone;
        std::string text;
    };
    using Entries = std::unordered_map<const library::UserTone*, Entry>;

    // The texts of the last finished text, and those of the one being written.
    Entries last_;
    Entries next_;
};

}  // namespace brindmoor::adapters
