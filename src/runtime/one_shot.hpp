#pragma once

// A channel for exactly one value, typically a reply. A receiver whose sender is dropped
// without sending sees "closed".

#include <boost/asio/awaitable.hpp>
#include <expected>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>

#include "runtime/channel_errors.hpp"
#include "runtime/detail/wait_list.hpp"

namespace brindmoor::runtime {

template <class T>
class OneShot {
    struct State {
        std::mutex mutex;
        std::optional<T> value;
        bool sender_alive = true;
        bool receiver_alive = true;
        detail::WaitList receiver_waiting;
    };

  public:
    // The sending end (move-only); send() consumes it. Safe to use from any thread.
    class Sender {
      public:
        Sender(Sender&&) noexcept = default;
        Sender& operator=(Sender&& other) noexcept {
            if (this != &other) {
                release();
                state_ = std::move(other.state_);
            }
            return *this;
        }
        ~Sender() { release(); }

        // Delivers the value. Fails when the receiver is gone (the value is dropped).
        std::expected<void, SendError> send(T value) && {
            const auto state = std::exchange(state_, nullptr);
            bool delivered = false;
            detail::change_and_wake(state->mutex, state->receiver_waiting, [&] {
                state->sender_alive = false;
                if (!state->receiver_alive) return false;
                state->value.emplace(std::move(value));
                delivered = true;
                return true;
            });
            if (!delivered) return std::unexpected(SendError::no_receiver);
            return {};
        }

        // True once the receiver is gone.
        bool is_closed() const {
            std::lock_guard lock(state_->mutex);
            return !state_->receiver_alive;
        }

      private:
        friend class OneShot;
        explicit Sender(std::shared_ptr<State> state) : state_(std::move(state)) {}

        void release() {
            if (!state_) return;
            const auto state = std::exchange(state_, nullptr);
            detail::change_and_wake(state->mutex, state->receiver_waiting, [&] {
                state->sender_alive = false;
                return true;
            });
        }

        std::shared_ptr<State> state_;
    };

    // The receiving end (move-only).
    class Receiver {
      public:
        Receiver(Receiver&&) noexcept = default;
        Receiver& operator=(Receiver&& other) noexcept {
            if (this != &other) {
                release();
                state_ = std::move(other.state_);
            }
            return *this;
        }
        ~Receiver() { release(); }

        // Waits for the value; RecvError::closed() when the sender was dropped without sending
        // (or the value was already taken). Resumes on the coroutine's own executor.
        boost::asio::awaitable<std::expected<T, RecvError>> receive() {
            const auto state = state_;
            const auto attempt = [this] { return try_receive(); };
            const auto ready = [&state] { return state->value.has_value() || !state->sender_alive; };
            co_return co_await detail::receive_when_ready(state->mutex, state->receiver_waiting, attempt, ready);
        }

        // The value if it has arrived; RecvError::empty() while the sender may still send.
        std::expected<T, RecvError> try_receive() {
            std::lock_guard lock(state_->mutex);
            if (state_->value) {
                T value = std::move(*state_->value);
                state_->value.reset();
                return value;
            }
            if (!state_->sender_alive) return std::unexpected(RecvError::closed());
            return std::unexpected(RecvError::empty());
        }

      private:
        friend class OneShot;
        explicit Receiver(std::shared_ptr<State> state) : state_(std::move(state)) {}

        void release() {
            if (!state_) return;
            std::optional<T> dropped;  // destroyed outside the lock
            {
                std::lock_guard lock(state_->mutex);
                state_->receiver_alive = false;
                dropped.swap(state_->value);
            }
            state_.reset();
        }

        std::shared_ptr<State> state_;
    };

    static std::pair<Sender, Receiver> create() {
        auto state = std::make_shared<State>();
        return {Sender(state), Receiver(state)};
    }
};

}  // namespace brindmoor::runtime
