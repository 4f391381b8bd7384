/*
 * Builds the tone assistant from its wiring: a history store and an agent client with credentials
 * and a clock, joined in one conversation. The store and the conversation are registered as shell
 * state, and then the forwarding to the page starts. A separate call ties the conversation to the
 * account, so that it forgets the account when that ends.
 */
#include "app/mellix/tone_assistant_setup.hpp"

#include "app/base_url_overrides.hpp"
#include "app/forwarders/mellix_forwarder.hpp"
#include "mellix/timer_clock.hpp"

namespace brindmoor::app {

std::string agent_hub_url() {
    const std::string built_in = std::string(BRINDMOOR_PG_CONTENT_API_ORIGIN) + "/v2/agent_hub";
#ifdef BRINDMOOR_TEST_HOOKS
    return base_url_override("BRINDMOOR_TEST_AGENT_URL", built_in);
#else
    return built_in;
#endif
}

std::shared_ptr<mellix::ConversationController> start_tone_assistant(shell::StateRegistry& states,
                                                                     shell::EventEmitter& events,
                                                                     ToneAssistantWiring wiring) {
    auto history = std::make_shared<mellix::HistoryStore>(wiring.web_service_base_url, wiring.http,
                                                          wiring.service_tokens);
    // Uses the same token provider as the history store above.
    auto auth = std::make_shared<PgAgentAuth>(wiring.service_tokens, std::move(wiring.user_id));
    auto clock = std::make_shared<mellix::TimerAssistantClock>(wiring.timers);
    mellix::AgentClient agent(wiring.agent_hub_url, wiring.http, std::move(auth), std::move(clock));
    auto conversation = mellix::new_tone_assistant(std::move(agent), history, wiring.runtime);
    states.manage(history);
    states.manage(conversation);
    forward_mellix_state(wiring.runtime, events, conversation);
    return conversation;
}

void end_chats_with_account(toneharbor::AuthController& auth,
                            const std::shared_ptr<mellix::ConversationController>& conversation) {
    // Held weakly: the conversation already holds the account, through its credentials.
    auth.on_account_end([conversation = std::weak_ptr(conversation)] {
        // A strong pointer in this callback would close a cycle from the account through the
        // conversation back to the account, and neither would be freed. If the conversation has
        // already gone, lock() gives null and nothing is done.
        if (auto open = conversation.lock()) open->forget_account();
    });
}

}  // namespace brindmoor::app
