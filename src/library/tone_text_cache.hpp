#pragma once

#include <string>
#include <string_view>
#include <unordered_map>

#include "json/writer.hpp"
#include "library/tone_list.hpp"

namespace brindmoor::library {

// The text each tone got in the last text of a whole library (library.json, or the
// status the page receives) written with it, so that the next one writes anew only the
// tones listed since (most changes change one tone of many). One cache per kind of text.
//
// A listed tone never changes (a change lists a changed copy), so a tone is known by its
// address; the cache holds on to every tone it keeps text for, so no address it knows
// can be reused by another tone.
class ToneTextCache {
  public:
    // The text `tone` got last time, if any; it stays for the next text.
    const std::string* reuse(const ToneList::Shared& tone);
    // Keeps the text just written for `tone` for the next text.
    void keep(const ToneList::Shared& tone, std::string_view text);
    // Ends a text: the texts of tones it did not hold are let go.
    void finish_text();

  private:
    struct Entry {
        ToneList::Shared tone;
        std::string text;
    };
    using Entries = std::unordered_map<const UserTone*, Entry>;

    // The texts of the last finished text, and those of the one being written.
    Entries last_;
    Entries next_;
};

// Writes `tone` through `writer`, which appends to `out`: the text `cache` holds for it,
// or else what `write_fresh(writer, tone)` writes, kept in `cache` for the next text.
template <class WriteFresh>
void write_through_cache(ToneTextCache& cache, json::Writer& writer, const std::string& out,
                         const ToneList::Shared& tone, WriteFresh write_fresh) {
    if (const std::string* text = cache.reuse(tone)) {
        writer.embed(*text);
        return;
    }
    const std::size_t before = out.size();
    write_fresh(writer, *tone);
    // From the tone's opening brace: what the writer put before it belongs to the list.
    cache.keep(tone, std::string_view(out).substr(out.find('{', before)));
}

}  // namespace brindmoor::library
