#pragma once

// The amps a listener lists and the amp it chose, kept by the rules a listener that
// heard every event and made every request keeps them by, so that a listener that
// starts late can be told them.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "durud/session/session_event.hpp"

namespace brindmoor::durud {

class ListenerAmps {
public:
    // An amp is listed once, as it was first announced.
    void found(const session_event::DeviceDiscovered& amp);
    // Asking for a scan empties the list.
    void scan_asked();
    // Choosing an amp keeps the name it is listed by and empties the list; an amp
    // that is not listed leaves no name.
    void connect_asked(std::string_view device_id);
    void forget_asked();
    // A disconnected link empties the list; the chosen name stays.
    void link_disconnected();

    const std::vector<session_event::DeviceDiscovered>& listed() const { return listed_; }
    const std::optional<std::string>& chosen_name() const { return chosen_name_; }

private:
    std::vector<session_event::DeviceDiscovered> listed_;
    std::optional<std::string> chosen_name_;
};

}  // namespace brindmoor::durud
