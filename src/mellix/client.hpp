#pragma once

// The assistant's client of Parrow Gate's agent service: builds the chat and poll
// requests, attaches the credentials, renews them once after a refusal and sorts every
// outcome into a reply envelope or one failure kind. Holds nothing that changes.

#include <boost/asio/awaitable.hpp>

#include <chrono>
#include <expected>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "mellix/assistant_error.hpp"
#include "mellix/port.hpp"
#include "mellix/wire.hpp"

namespace brindmoor::mellix {

// Each UTF-8 byte but ASCII letters, digits and "-._~" as %XX (upper-case hex).
std::string percent_encode(std::string_view text);

class AgentClient {
  public:
    using Reply = std::expected<Envelope, AssistantError>;

    // `base_url` is the service's address without a trailing "/".
    AgentClient(std::string base_url, std::shared_ptr<HttpPort> http, std::shared_ptr<AgentAuth> auth,
                std::shared_ptr<AssistantClock> clock);

    // Sends one chat turn; no request at all without a user id.
    boost::asio::awaitable<Reply> post_chat(std::string chat_input, SystemContext context,
                                            std::optional<std::string> session_id) const;

    // The request that asks for a pending answer (not sent).
    HttpRequest poll_request(std::string_view result_id, std::string_view session_id) const;

    // Sends a prepared request with the credentials, at most twice (once more after a
    // refused token that could be renewed).
    boost::asio::awaitable<Reply> send_authorized(HttpRequest request) const;

    AssistantClock& clock() const { return *clock_; }

    const std::chrono::seconds poll_interval{2};
    const std::chrono::seconds answer_deadline{120};
    const std::chrono::seconds rate_limit_backoff{10};

  private:
    std::string base_url_;
    std::shared_ptr<HttpPort> http_;
    std::shared_ptr<AgentAuth> auth_;
    std::shared_ptr<AssistantClock> clock_;
};

// The production client: the agent hub under Parrow Gate's API origin.
AgentClient new_agent_client(std::string_view api_origin, std::shared_ptr<HttpPort> http,
                             std::shared_ptr<AgentAuth> auth, std::shared_ptr<AssistantClock> clock);

}  // namespace brindmoor::mellix
