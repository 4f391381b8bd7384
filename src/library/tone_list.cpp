/*
 * Holds the tones behind shared pointers, so comparing and editing work on pointers first and copy
 * a tone only where it changes.
 */
#include "library/tone_list.hpp"

#include <algorithm>

namespace brindmoor::library {

ToneList::ToneList(std::initializer_list<UserTone> tones) {
    tones_.reserve(tones.size());
    for (const UserTone& tone : tones) push_back(tone);
}

void ToneList::push_back(UserTone tone) {
    tones_.push_back(std::make_shared<const UserTone>(std::move(tone)));
}

void ToneList::push_back(Shared tone) {
    tones_.push_back(std::move(tone));
}

UserTone& ToneList::edit(std::size_t index) {
    auto copy = std::make_shared<UserTone>(*tones_[index]);
    // The writable reference is taken before the move, since the list gives out its tones as
    // const.
    UserTone& tone = *copy;
    tones_[index] = std::move(copy);
    return tone;
}

bool operator==(const ToneList& a, const ToneList& b) {
    return std::ranges::equal(a.tones_, b.tones_, [](const ToneList::Shared& x, const ToneList::Shared& y) {
        // Lists copied from each other mostly share pointers, which spares comparing the fields.
        return x == y || *x == *y;
    });
}

}  // namespace brindmoor::library
