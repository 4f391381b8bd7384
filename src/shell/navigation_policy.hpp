#pragma once

// What the window does when something asks it to load a URL. The main frame
// stays on the front end: a frameless window showing a foreign page would look
// like the program itself and could talk to it.

#include <string_view>

#include "shell/permissions.hpp"

namespace brindmoor::shell {

enum class NavigationVerdict {
    load,             // a page of the front end, in this window
    open_externally,  // a web, mail or phone link the user clicked: the system's handler opens it
    refuse,           // anything else: scripts leaving the front end, drops, other schemes, new windows
};

struct NavigationRequest {
    std::string_view url;
    // The page asked for another window (a link's target, window.open).
    bool new_window = false;
    // A link the user clicked, as opposed to a script, a redirect or a drop.
    bool clicked_by_user = false;
};

// The window loads only the origins the gate admits (the front-end server, and
// the development server in a debug build), and never in a second window.
NavigationVerdict decide_navigation(const NavigationRequest& request, const PermissionGate& gate);

}  // namespace brindmoor::shell
