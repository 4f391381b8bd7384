#pragma once

// One forwarder for every watched state the page follows (the library status, the
// sign-in status, the assistant state): each change it observes becomes one event.
// Changes between two wake-ups coalesce into one event with the state current then.

#include <boost/asio/any_io_executor.hpp>
#include <boost/asio/awaitable.hpp>
#include <functional>
#include <optional>
#include <string>
#include <utility>

#include "runtime/spawn.hpp"
#include "runtime/timer.hpp"
#include "runtime/watch.hpp"
#include "shell/event_emitter.hpp"

namespace brindmoor::app {

// Changes in quick succession gather into one event: after an event the forwarder waits
// `gap` before it looks again, and then emits the state current at that moment. The first
// change after a quiet spell is emitted at once.
struct Gathering {
    runtime::TimerService& timers;
    runtime::Duration gap;
};

struct WatchForwarding {
    std::string event;
    // The payload of the state current when it is called.
    std::function<std::string()> payload;
    // Whether the state is emitted once when the forwarder starts, before any change.
    bool emit_at_start = true;
    // None: each wake-up emits at once.
    std::optional<Gathering> gathering = std::nullopt;
};

// Starts the forwarder on `runtime`; it runs until the watch's sender is gone.
// `changes` counts the value current when it was subscribed as seen.
template <class T>
void spawn_watch_forwarder(const boost::asio::any_io_executor& runtime, std::string task_name,
                           typename runtime::Watch<T>::Receiver changes, shell::EventEmitter& events,
                           WatchForwarding forwarding) {
    runtime::spawn(runtime, std::move(task_name),
                   [changes = std::move(changes), &events,
                    forwarding = std::move(forwarding)]() mutable -> boost::asio::awaitable<void> {
                       if (forwarding.emit_at_start) events.emit(forwarding.event, forwarding.payload());
                       while (co_await changes.changed()) {
                           events.emit(forwarding.event, forwarding.payload());
                           if (forwarding.gathering) {
                               co_await runtime::sleep_for(forwarding.gathering->timers,
                                                           forwarding.gathering->gap);
                           }
                       }
                   });
}

}  // namespace brindmoor::app
