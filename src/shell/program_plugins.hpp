#pragma once

// The program's plug-ins in their fixed order of registration, which is the
// order their page scripts run in: the front-end server, the URL opener, link
// handling, process control and native dialogs.

#include "shell/desktop_app.hpp"

namespace brindmoor::shell {

void add_program_plugins(DesktopApp& app, Plugin front_end_server);

}  // namespace brindmoor::shell
