/*
 * Keeps the list of found amps and the chosen name in step with the listener's requests; a choice
 * must be looked up before the list is emptied.
 */
#include "durud/session/listener_amps.hpp"

#include <algorithm>

namespace brindmoor::durud {

namespace {

const session_event::DeviceDiscovered* listed_amp(const std::vector<session_event::DeviceDiscovered>& listed,
                                                  std::string_view device_id) {
    const auto found = std::ranges::find(listed, device_id, &session_event::DeviceDiscovered::id);
    // Points into the list, so it is valid only until the list changes.
    return found == listed.end() ? nullptr : &*found;
}

}  // namespace

void ListenerAmps::found(const session_event::DeviceDiscovered& amp) {
    if (listed_amp(listed_, amp.id) == nullptr) listed_.push_back(amp);
}

void ListenerAmps::scan_asked() { listed_.clear(); }

void ListenerAmps::connect_asked(std::string_view device_id) {
    const auto* chosen = listed_amp(listed_, device_id);
    // The name is copied, since clearing the list destroys the entry.
    chosen_name_ = chosen ? std::optional<std::string>(chosen->name) : std::nullopt;
    listed_.clear();
}

void ListenerAmps::forget_asked() { chosen_name_.reset(); }

void ListenerAmps::link_disconnected() { listed_.clear(); }

}  // namespace brindmoor::durud
