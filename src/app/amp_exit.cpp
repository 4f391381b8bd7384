/*
 * Tracks the session's connection phase in a background task and lets the exit path block until
 * the link is down. The task writes the phase under a mutex and signals a condition variable on
 * which the waiting thread sleeps.
 */
#include "app/amp_exit.hpp"

#include "runtime/spawn.hpp"

namespace brindmoor::app {

// The phase is shared with the task, which may still run after this object is gone.
AmpExit::AmpExit() : phase_(std::make_shared<Phase>()) {}

void AmpExit::follow(const boost::asio::any_io_executor& runtime, const durud::SessionHandle& session) {
    runtime::spawn(runtime, "amp_exit_phase",
                   [phase = phase_, events = session.subscribe()]() mutable -> boost::asio::awaitable<void> {
                       for (;;) {
                           // A lagged receiver reads on; any other error ends the task and leaves
                           // the last phase standing.
                           auto next = co_await events.receive();
                           if (!next) {
                               if (next.error().is_lagged()) continue;
                               co_return;
                           }
                           const auto* changed = std::get_if<durud::session_event::ConnectionPhase>(&*next);
                           if (changed == nullptr) continue;
                           {
                               const std::lock_guard lock(phase->mutex);
                               phase->current = changed->phase;
                           }
                           phase->changed.notify_all();
                       }
                   });
}

void AmpExit::wait_until_disconnected(std::chrono::milliseconds limit) const {
    std::unique_lock lock(phase_->mutex);
    // The condition is tested before sleeping and after each wake-up, so spurious wake-ups do no
    // harm.
    phase_->changed.wait_for(lock, limit, [this] {
        return !phase_->current || *phase_->current == durud::ConnectionPhase::Disconnected;
    });
}

}  // namespace brindmoor::app
