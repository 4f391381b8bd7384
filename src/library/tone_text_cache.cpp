/*
 * Moves entries between two maps: a hit in last_ passes to next_, and finish_text drops whatever
 * stayed behind.
 */
#include "library/tone_text_cache.hpp"

namespace brindmoor::library {

const std::string* ToneTextCache::reuse(const ToneList::Shared& tone) {
    // A tone listed twice in one text has already left last_, so next_ is searched first.
    if (const auto listed = next_.find(tone.get()); listed != next_.end()) return &listed->second.text;
    const auto found = last_.find(tone.get());
    if (found == last_.end()) return nullptr;
    return &next_.insert(last_.extract(found)).position->second.text;
}

void ToneTextCache::keep(const ToneList::Shared& tone, std::string_view text) {
    next_.try_emplace(tone.get(), Entry{tone, std::string(text)});
}

void ToneTextCache::finish_text() {
    last_ = std::move(next_);
    next_.clear();
    next_.reserve(last_.size());
}

}  // namespace brindmoor::library
