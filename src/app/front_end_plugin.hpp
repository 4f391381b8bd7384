#pragma once

// The "localhost" plug-in: serves the embedded front end on the loopback
// addresses from a thread of its own, bound before the window loads.

#include <cstdint>

#include "shell/app_config.hpp"
#include "shell/plugin.hpp"

namespace brindmoor::app {

inline constexpr std::uint16_t kFrontEndPort = 14701;

shell::Plugin front_end_plugin(const shell::AppConfig& config, std::uint16_t port);

}  // namespace brindmoor::app
