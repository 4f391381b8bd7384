#pragma once

#include "durud/session/session_command.hpp"
#include "durud/session/session_event.hpp"
#include "runtime/broadcast.hpp"
#include "runtime/unbounded_queue.hpp"

namespace brindmoor::durud {

using CommandSender = runtime::UnboundedQueue<SessionCommand>::Sender;
using CommandReceiver = runtime::UnboundedQueue<SessionCommand>::Receiver;
using EventSender = runtime::Broadcast<SessionEvent>::Sender;
using EventReceiver = runtime::Broadcast<SessionEvent>::Receiver;

inline constexpr std::size_t kSessionEventCapacity = 256;

// The shared state object "durud": sends commands to the session and subscribes
// to its events. Copies share the same session.
class SessionHandle {
public:
    SessionHandle(CommandSender commands, EventSender events)
        : commands_(std::move(commands)), events_(std::move(events)) {}

    // Never waits; false when the session has ended (callers may ignore it).
    bool send(SessionCommand command) { return commands_.send(std::move(command)).has_value(); }

    // A receiver of the events published from now on.
    EventReceiver subscribe() const { return events_.subscribe(); }

private:
    CommandSender commands_;
    EventSender events_;
};

}  // namespace brindmoor::durud
