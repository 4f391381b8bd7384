/*
 * Picks the tone on show: a sent tone comes first until it lands or a report replaces it, then the
 * session's copy under the kept meta.
 */
#include "durud/session/listener_tone.hpp"

#include "durud/session/local_tone.hpp"

namespace brindmoor::durud {

void ListenerTone::reported(const DurudTonePayload& tone) {
    reported_ = tone;
    sent_.reset();
    copy_meta_ = tone.meta;
}

void ListenerTone::sent(const std::string& name, const DurudTonePayload& tone) {
    sent_ = tone;
    sent_->meta.name = name;
}

void ListenerTone::landed() {
    // After a report there is nothing left to land, and the reported meta stays.
    if (!sent_) return;
    copy_meta_ = std::move(sent_->meta);
    sent_.reset();
}

void ListenerTone::cleared() { *this = {}; }

std::optional<DurudTonePayload> ListenerTone::shown(const std::vector<AmpEffect>& copy) const {
    if (sent_) return sent_;
    if (copy_meta_) return tone_of_copy(copy, *copy_meta_);
    return std::nullopt;
}

}  // namespace brindmoor::durud
