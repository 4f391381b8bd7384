#pragma once

// Leaving the amp free at exit. The exit request posts Disconnect; then, after the
// event loop has ended and before the runtime stops, the program waits (boundedly)
// for the session to report the link down, so the BlueZ link does not outlive the
// process and leave the amp taken.

#include <boost/asio/any_io_executor.hpp>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>

#include "durud/session/session_handle.hpp"

namespace brindmoor::app {

inline constexpr auto kExitDisconnectLimit = std::chrono::seconds(2);

class AmpExit {
  public:
    AmpExit();

    // Follows the session's connection phase from now on, so a Disconnected
    // published after the exit request is never missed.
    void follow(const boost::asio::any_io_executor& runtime, const durud::SessionHandle& session);

    // Returns once the session has reported Disconnected, or after `limit`; at once
    // when no session is followed or no link is up. Not on a runtime thread.
    void wait_until_disconnected(std::chrono::milliseconds limit = kExitDisconnectLimit) const;

  private:
    struct Phase {
        std::mutex mutex;
        std::condition_variable changed;
        std::optional<durud::ConnectionPhase> current;  // none until the session reports one
    };
    std::shared_ptr<Phase> phase_;
};

}  // namespace brindmoor::app
