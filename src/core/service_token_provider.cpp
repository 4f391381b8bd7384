/*
 * Forwards requests for a token, or for its renewal, to two callbacks that wire installs together;
 * before that they answer none and false.
 */
#include "core/service_token_provider.hpp"

#include <utility>

namespace brindmoor::core {

boost::asio::awaitable<std::optional<std::string>> ServiceTokenProvider::token() const {
    TokenSource source;
    {
        // The callback is copied so that the lock is released before the co_await; holding it
        // there could block other threads for the whole wait and unlock on a different thread.
        const std::lock_guard lock(mutex_);
        source = token_;
    }
    if (!source) co_return std::nullopt;
    co_return co_await source();
}

boost::asio::awaitable<bool> ServiceTokenProvider::renew() const {
    Renewal renewal;
    {
        const std::lock_guard lock(mutex_);
        renewal = renew_;
    }
    if (!renewal) co_return false;
    co_return co_await renewal();
}

void ServiceTokenProvider::wire(TokenSource token, Renewal renew) {
    const std::lock_guard lock(mutex_);
    token_ = std::move(token);
    renew_ = std::move(renew);
}

}  // namespace brindmoor::core
