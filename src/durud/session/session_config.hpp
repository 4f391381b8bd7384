/*
 * Gathers the delays and limits that SessionTask takes at construction and keeps as its own copy.
 * Durations are in nanoseconds, and coarser units such as milliseconds convert without loss.
 */
#pragma once

#include <chrono>
#include <cstdint>

namespace brindmoor::durud {

using Duration = std::chrono::nanoseconds;
// A reading of the session's monotonic clock.
using MonoTime = std::chrono::steady_clock::time_point;

// The session's timing constants; the defaults are the values the running
// application uses.
struct SessionConfig {
    // Counts of ticks, not durations: at the default watchdog_tick of 1 s, 30 ticks span 30 s and
    // 10 ticks span 10 s. Changing watchdog_tick stretches or shrinks both.
    std::uint64_t watchdog_max_ticks = 30;
    std::uint64_t watchdog_silent_ticks = 10;
    Duration chunk_ack_wait = std::chrono::milliseconds(600);
    Duration preset_switch_delay = std::chrono::milliseconds(50);
    Duration finish_delay = std::chrono::milliseconds(50);
    Duration tone_send_timeout = std::chrono::seconds(12);
    Duration post_send_refresh_delay = std::chrono::milliseconds(250);
    Duration param_throttle = std::chrono::milliseconds(150);
    Duration verification_delay = std::chrono::milliseconds(1500);
    Duration recent_edit_window = std::chrono::seconds(1);
    Duration preset_change_refresh_delay = std::chrono::milliseconds(250);
    Duration quiet_window = std::chrono::milliseconds(400);
    Duration retry_delay = std::chrono::milliseconds(100);
    Duration refresh_watchdog_delay = std::chrono::seconds(10);
    Duration reconnect_delay = std::chrono::seconds(2);
    Duration watchdog_tick = std::chrono::seconds(1);
    // Read by request_awaited: a tone request younger than this holds back a further one.
    Duration first_chunk_window = std::chrono::seconds(2);
    Duration stale_chunk_age = std::chrono::seconds(2);
};

}  // namespace brindmoor::durud
