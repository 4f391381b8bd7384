#include "app/mellix/tone_assistant_setup.hpp"

#include <cstdlib>

#include "app/forwarders/mellix_forwarder.hpp"
#include "core/base_url.hpp"
#include "mellix/timer_clock.hpp"

namespace brindmoor::app {

std::string agent_hub_url() {
#ifdef BRINDMOOR_TEST_HOOKS
    if (const char* test_url = std::getenv("BRINDMOOR_TEST_AGENT_URL");
        test_url != nullptr && core::is_acceptable_base_url(test_url)) {
        return test_url;
    }
#endif
    return std::string(BRINDMOOR_PG_CONTENT_API_ORIGIN) + "/v2/agent_hub";
}

std::shared_ptr<mellix::ConversationController> start_tone_assistant(shell::StateRegistry& states,
                                                                     shell::EventEmitter& events,
                                                                     ToneAssistantWiring wiring) {
    auto history = std::make_shared<mellix::HistoryStore>(wiring.web_service_base_url, wiring.http,
                                                          wiring.service_tokens);
    auto auth = std::make_shared<PgAgentAuth>(wiring.service_tokens, std::move(wiring.user_id));
    auto clock = std::make_shared<mellix::TimerAssistantClock>(wiring.timers);
    mellix::AgentClient agent(wiring.agent_hub_url, wiring.http, std::move(auth), std::move(clock));
    auto conversation = mellix::new_tone_assistant(std::move(agent), history, wiring.runtime);
    states.manage(history);
    states.manage(conversation);
    forward_mellix_state(wiring.runtime, events, conversation);
    return conversation;
}

}  // namespace brindmoor::app
