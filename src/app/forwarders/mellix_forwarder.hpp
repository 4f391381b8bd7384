#pragma once

#include <boost/asio/any_io_executor.hpp>

#include <memory>

#include "mellix/conversation.hpp"
#include "shell/event_emitter.hpp"

namespace brindmoor::app {

// "mellix:state" after each change of the assistant's state; nothing at start, since the
// page reads the first state itself.
void forward_mellix_state(const boost::asio::any_io_executor& runtime, shell::EventEmitter& events,
                          std::shared_ptr<mellix::ConversationController> conversation);

}  // namespace brindmoor::app
