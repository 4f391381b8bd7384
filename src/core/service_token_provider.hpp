#pragma once

// The user's token for the maker's web service. The maker's service accepts the
// Parrow Gate sign-in's access token, so the account controller supplies it once
// it is wired in; until then there is no token and nothing to renew. Safe from any
// thread.

#include <boost/asio/awaitable.hpp>
#include <functional>
#include <mutex>
#include <optional>
#include <string>

namespace brindmoor::core {

class ServiceTokenProvider {
  public:
    // A valid token, renewed first when it is about to expire; none when signed out.
    using TokenSource = std::function<boost::asio::awaitable<std::optional<std::string>>()>;
    // Renews the token after the service refused it; whether that worked.
    using Renewal = std::function<boost::asio::awaitable<bool>()>;

    // The token to send, or none.
    boost::asio::awaitable<std::optional<std::string>> token() const;

    // Asks for a new token after an unauthorised answer; false when none came.
    boost::asio::awaitable<bool> renew() const;

    // Makes the sign-in the source of the token.
    void wire(TokenSource token, Renewal renew);

  private:
    mutable std::mutex mutex_;
    TokenSource token_;  // guarded by mutex_
    Renewal renew_;      // guarded by mutex_
};

}  // namespace brindmoor::core
