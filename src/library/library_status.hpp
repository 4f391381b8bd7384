#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "durud/codec/tone.hpp"
#include "library/library_document.hpp"

namespace brindmoor::library {

// A tone the user played, from the library or from anywhere else.
struct RecentTone {
    std::string name;
    durud::DurudTonePayload payload;
    std::optional<std::string> cloud_tone_id;
    std::optional<std::string> user_tone_id;

    friend bool operator==(const RecentTone&, const RecentTone&) = default;
};

// What the page sees of the library: tones in the published order, categories by
// name, recents newest first, the error of the save that has just failed, and what
// opening the library found that the user must know (kept in every status of the run,
// as the page may start listening only after later publishes).
struct LibraryStatus {
    ToneList tones;
    std::vector<ToneCategory> categories;
    std::vector<RecentTone> recents;
    LibrarySort sort = LibrarySort::lastUpdated;
    std::optional<std::string> last_error;
    std::optional<std::string> notice;

    friend bool operator==(const LibraryStatus&, const LibraryStatus&) = default;
};

// Published statuses are immutable, so readers share one instead of copying it.
using StatusPtr = std::shared_ptr<const LibraryStatus>;

}  // namespace brindmoor::library
