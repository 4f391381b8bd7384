#pragma once

// The "localhost" plug-in: serves the embedded front end on the loopback
// addresses from a thread of its own, bound before the window loads and let go
// of as soon as the exit begins.

#include <cstdint>
#include <functional>

#include "shell/app_config.hpp"
#include "shell/plugin.hpp"

namespace brindmoor::app {

inline constexpr std::uint16_t kFrontEndPort = 14701;

struct FrontEndPlugin {
    shell::Plugin plugin;
    // Stops the server and frees its port, so a start right after an exit is not
    // refused while this program still waits for the amp. Main thread; idempotent.
    std::function<void()> stop;
};

FrontEndPlugin front_end_plugin(const shell::AppConfig& config, std::uint16_t port);

}  // namespace brindmoor::app
