/*
 * Keeps a bounded list of open connections and picks the one that gives way to a newcomer.
 * Admission and mark_idle stamp a slot from one rising counter, so the smallest stamp marks the
 * longest wait. Marking a slot busy removes its stamp and so takes it out of the choice.
 */
#include "adapters/web_server/connection_slots.hpp"

#include <algorithm>
#include <utility>

namespace brindmoor::adapters {

std::optional<ConnectionSlots::SlotId> ConnectionSlots::admit(Close close) {
    if (slots_.size() >= limit_) {
        const auto longest_idle = std::ranges::min_element(slots_, [](const Slot& a, const Slot& b) {
            // Busy slots sort last.
            return a.idle_since.value_or(UINT64_MAX) < b.idle_since.value_or(UINT64_MAX);
        });
        // The end iterator comes up only with a limit of 0, where nobody is admitted.
        if (longest_idle == slots_.end() || !longest_idle->idle_since) return std::nullopt;
        // The callback leaves the slot before the erase destroys it.
        Close make_room = std::move(longest_idle->close);
        slots_.erase(longest_idle);
        make_room();
    }
    const SlotId id = next_id_++;
    slots_.push_back(Slot{id, std::move(close), idle_clock_++});
    return id;
}

void ConnectionSlots::mark_idle(SlotId id) {
    if (Slot* slot = find(id)) slot->idle_since = idle_clock_++;
}

void ConnectionSlots::mark_busy(SlotId id) {
    if (Slot* slot = find(id)) slot->idle_since.reset();
}

void ConnectionSlots::release(SlotId id) {
    std::erase_if(slots_, [id](const Slot& slot) { return slot.id == id; });
}

ConnectionSlots::Slot* ConnectionSlots::find(SlotId id) {
    const auto found = std::ranges::find(slots_, id, &Slot::id);
    return found != slots_.end() ? &*found : nullptr;
}

}  // namespace brindmoor::adapters
