/*
 * Sends the tone assistant's state to the page as JSON after each change. It subscribes twice: one
 * receiver wakes the forwarder, and the other stays in the payload function, which reads the state
 * to write from it.
 */
#include "app/forwarders/mellix_forwarder.hpp"

#include "app/forwarders/watch_forwarder.hpp"

namespace brindmoor::app {

void forward_mellix_state(const boost::asio::any_io_executor& runtime, shell::EventEmitter& events,
                          std::shared_ptr<mellix::ConversationController> conversation) {
    // The payload holds a receiver and not `conversation`, so the forwarding keeps no shared
    // pointer of its own to the controller.
    WatchForwarding forwarding{.event = "mellix:state",
                               .payload =
                                   [state = conversation->subscribe()] {
                                       std::string out;
                                       state.read([&out](const mellix::ToneAssistantState& current) {
                                           mellix::write_tone_assistant_state(current, out);
                                       });
                                       return out;
                                   },
                               .emit_at_start = false};
    spawn_watch_forwarder<mellix::ToneAssistantState>(runtime, "forward_mellix_state", conversation->subscribe(),
                                                      events, std::move(forwarding));
}

}  // namespace brindmoor::app
