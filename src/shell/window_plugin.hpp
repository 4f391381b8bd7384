#pragma once

#include "shell/plugin.hpp"

namespace brindmoor::shell {

// The window's own controls for a page that draws its title bar: minimise,
// (toggle) maximise, close, moving by drag regions (elements marked with the
// attribute data-drag-region; a double click toggles maximise) and resizing
// from an edge.
Plugin window_plugin();

}  // namespace brindmoor::shell
