#pragma once

#include "shell/plugin.hpp"
#include "shell/url_opener.hpp"

namespace brindmoor::shell {

// Opens web, mail and telephone links through the opener, never files. Its
// page script sends a primary-button click on such a link that targets
// "_blank" or is made with Ctrl or Shift (without Meta or Alt) to the system's
// handler instead of navigating the window. It also starts the desktop's
// Bluetooth settings panel, chosen by the shell, never named by the page.
Plugin opener_plugin(UrlOpener open_url);

}  // namespace brindmoor::shell
