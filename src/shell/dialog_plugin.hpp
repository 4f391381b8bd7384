#pragma once

// Native dialogs: the page's alert and confirm show as the system's message and
// confirmation boxes over the main window. The page may call no command of this
// plug-in; the core's own file picker is in dialogs.hpp.

#include "shell/plugin.hpp"

namespace brindmoor::shell {

Plugin dialog_plugin();

}  // namespace brindmoor::shell
