#pragma once

// The tone assistant's part of set-up: its HTTP port, history store, credentials, clock,
// agent client and conversation, registered as `history` and `conversation`, and the
// forwarding of the assistant's state to the page.

#include <boost/asio/any_io_executor.hpp>

#include <memory>
#include <string>

#include "app/mellix/pg_agent_auth.hpp"
#include "core/service_token_provider.hpp"
#include "mellix/conversation.hpp"
#include "mellix/port.hpp"
#include "runtime/timer.hpp"
#include "shell/event_emitter.hpp"
#include "shell/state_registry.hpp"
#include "toneharbor/auth_controller.hpp"

namespace brindmoor::app {

struct ToneAssistantWiring {
    boost::asio::any_io_executor runtime;
    runtime::TimerService& timers;
    std::shared_ptr<mellix::HttpPort> http;
    std::shared_ptr<core::ServiceTokenProvider> service_tokens;
    PgAgentAuth::UserIdSource user_id;
    std::string web_service_base_url;
    std::string agent_hub_url;
};

// The agent hub's address: under the built-in Parrow Gate API origin (in a test-hooks
// build, BRINDMOOR_TEST_AGENT_URL when set to an acceptable address).
std::string agent_hub_url();

std::shared_ptr<mellix::ConversationController> start_tone_assistant(shell::StateRegistry& states,
                                                                     shell::EventEmitter& events,
                                                                     ToneAssistantWiring wiring);

// The assistant's chat belongs to the signed-in account: it ends when the account does.
void end_chats_with_account(toneharbor::AuthController& auth,
                            const std::shared_ptr<mellix::ConversationController>& conversation);

}  // namespace brindmoor::app
