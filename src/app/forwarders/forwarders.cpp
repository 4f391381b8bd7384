/*
 * Starts the background tasks that turn library changes and amp session events into page events.
 * Library changes go through the shared watch forwarder, which builds the whole status JSON each
 * time it emits. Session events are read from a channel in a loop, turned into a view, logged when
 * the view has a line, and emitted. Both tasks keep `events` by reference, so the emitter must
 * outlive them.
 */
#include "app/forwarders/forwarders.hpp"

#include "app/forwarders/session_event_view.hpp"
#include "app/forwarders/watch_forwarder.hpp"
#include "durud/diag/diag.hpp"
#include "library/library_records.hpp"
#include "runtime/spawn.hpp"

namespace brindmoor::app {
namespace {

boost::asio::awaitable<void> bridge_session_events(shell::EventEmitter& events,
                                                   durud::SessionHandle session) {
    auto received = session.subscribe();
    for (;;) {
        auto next = co_await received.receive();
        if (!next) {
            if (next.error().is_lagged()) continue;  // the overwritten events are lost
            co_return;
        }
        SessionEventView view = session_event_view(*next);
        if (view.log_line) diag::diag_log("durud", *view.log_line, true);
        events.emit(view.event, std::move(view.payload));
    }
}

}  // namespace

void forward_library_status(const boost::asio::any_io_executor& runtime, runtime::TimerService& timers,
                            shell::EventEmitter& events,
                            std::shared_ptr<library::LibraryController> library) {
    // Subscribed here and not inside the task, so a change made before the task first runs still
    // counts as unseen and is sent.
    auto changes = library->subscribe();
    // Only this task writes statuses with it, one after another.
    auto tone_texts = std::make_shared<library::ToneTextCache>();
    // With the 200 ms gap, a change at 0 ms is sent at once, and changes at 50 ms and 120 ms come
    // out as one event at about 200 ms.
    WatchForwarding forwarding{.event = "library:status",
                               .payload =
                                   [library, tone_texts] {
                                       std::string out;
                                       library::library_status_json(*library->current_status(), out,
                                                                    *tone_texts);
                                       return out;
                                   },
                               .gathering = Gathering{timers, kLibraryStatusGap}};
    spawn_watch_forwarder<library::StatusPtr>(runtime, "forward_library_status", std::move(changes), events,
                                              std::move(forwarding));
}

void forward_durud_events(const boost::asio::any_io_executor& runtime, shell::EventEmitter& events,
                          durud::SessionHandle session) {
    runtime::spawn(runtime, "forward_durud_events", [&events, session = std::move(session)] {
        // The session is copied into the coroutine's own parameter, so the loop does not depend on
        // how long this closure lives.
        return bridge_session_events(events, session);
    });
}

}  // namespace brindmoor::app
