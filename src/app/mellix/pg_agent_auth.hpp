#pragma once

// The agent service's credentials from the Parrow Gate sign-in: the token and its forced
// renewal through the service-token provider, the user id from the account state.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "core/service_token_provider.hpp"
#include "mellix/port.hpp"

namespace brindmoor::app {

class PgAgentAuth final : public mellix::AgentAuth {
  public:
    // Answers the signed-in user's Parrow Gate id at once, or none.
    using UserIdSource = std::function<std::optional<std::string>()>;

    PgAgentAuth(std::shared_ptr<core::ServiceTokenProvider> tokens, UserIdSource user_id)
        : tokens_(std::move(tokens)), user_id_(std::move(user_id)) {}

    boost::asio::awaitable<std::optional<std::string>> current_token() override { return tokens_->token(); }
    std::optional<std::string> current_user_id() override { return user_id_ ? user_id_() : std::nullopt; }
    boost::asio::awaitable<bool> refresh_after_unauthorized() override { return tokens_->renew(); }

  private:
    std::shared_ptr<core::ServiceTokenProvider> tokens_;
    UserIdSource user_id_;
};

}  // namespace brindmoor::app
