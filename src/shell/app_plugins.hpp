#pragma once

// Plug-ins that act on the application itself.

#include "shell/desktop_app.hpp"

namespace brindmoor::shell {

// Links: the page reads the links the program was started with and those that
// came while it was loading; links that arrive after that (from a second start)
// come as the event "deep-link:opened". A page loaded anew reads only the links
// that came since the page before it read its own.
Plugin deep_link_plugin(DesktopApp& app);

// Ending the program with a status, or restarting it.
Plugin process_plugin(DesktopApp& app);

}  // namespace brindmoor::shell
