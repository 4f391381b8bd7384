/*
 * Implements the coroutine lock on a State that the mutex shares with its guards. lock() tries
 * try_lock() first and otherwise parks a waiter, which a guard's release() later resumes. The
 * inner std::mutex protects only the flag and the list, and is not held while a coroutine is
 * suspended.
 */
#include "runtime/async_mutex.hpp"

#include <boost/asio/async_result.hpp>
#include <boost/asio/use_awaitable.hpp>

namespace brindmoor::runtime {

AsyncMutex::Guard& AsyncMutex::Guard::operator=(Guard&& other) noexcept {
    if (this != &other) {
        release();
        state_ = std::move(other.state_);
    }
    return *this;
}

AsyncMutex::Guard::~Guard() {
    release();
}

void AsyncMutex::Guard::release() {
    if (!state_) return;
    // Emptying the guard first makes a second release do nothing, and the local pointer keeps
    // State alive until the lock_guard is gone.
    const auto state = std::exchange(state_, nullptr);
    std::lock_guard lock(state->mutex);
    // Ownership passes straight to the longest waiter that still waits (the mutex stays locked);
    // waiters whose wait was cancelled are skipped.
    while (!state->waiting.empty()) {
        if (state->waiting.take_first().resume()) return;
    }
    state->locked = false;
}

AsyncMutex::AsyncMutex() : state_(std::make_shared<State>()) {}

boost::asio::awaitable<AsyncMutex::Guard> AsyncMutex::lock() {
    auto state = state_;
    if (auto guard = try_lock()) co_return std::move(*guard);
    co_await boost::asio::async_initiate<const boost::asio::use_awaitable_t<>&,
                                         void(boost::system::error_code)>(
        [&state](auto handler) {
            {
                std::lock_guard lock(state->mutex);
                // Tested again because the holder may have released since try_lock() failed;
                // parking then could leave nobody to resume this waiter.
                if (state->locked) {
                    state->waiting.add(detail::Waiter::park(std::move(handler)));
                    return;
                }
                state->locked = true;
            }
            detail::complete_soon(std::move(handler));
        },
        boost::asio::use_awaitable);
    // On both paths the flag is already set, so the guard only adopts the lock.
    co_return Guard(std::move(state));
}

std::optional<AsyncMutex::Guard> AsyncMutex::try_lock() {
    std::lock_guard lock(state_->mutex);
    if (state_->locked) return std::nullopt;
    state_->locked = true;
    return Guard(state_);
}

bool AsyncMutex::is_locked() const {
    std::lock_guard lock(state_->mutex);
    return state_->locked;
}

}  // namespace brindmoor::runtime
