#pragma once

// A bounded broadcast channel: every receiver gets its own copy of every value sent after it
// subscribed. The channel holds the last `capacity` values; a receiver that falls further behind
// is told how many it missed and continues with the oldest value still held.

#include <algorithm>
#include <boost/asio/awaitable.hpp>
#include <cstddef>
#include <cstdint>
#include <expected>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

#include "runtime/channel_errors.hpp"
#include "runtime/detail/wait_list.hpp"

namespace brindmoor::runtime {

template <class T>
class Broadcast {
    struct State {
        explicit State(std::size_t capacity) : slots(std::max<std::size_t>(capacity, 1)) {}

        std::uint64_t oldest_held() const { return sent > slots.size() ? sent - slots.size() : 0; }

        std::mutex mutex;
        std::vector<std::optional<T>> slots;  // value number n lives in slots[n % size]
        std::uint64_t sent = 0;               // number of the next value
        std::size_t senders = 1;
        std::size_t receivers = 0;
        detail::WaitList receivers_waiting;
    };

  public:
    class Receiver;

    // The sending end. Copies count as separate live senders. Safe to use from any thread.
    class Sender {
      public:
        Sender(const Sender& other) : state_(other.state_) {
            std::lock_guard lock(state_->mutex);
            ++state_->senders;
        }
        Sender(Sender&&) noexcept = default;
        Sender& operator=(const Sender& other) {
            if (this != &other) {
                Sender copy(other);
                *this = std::move(copy);
            }
            return *this;
        }
        Sender& operator=(Sender&& other) noexcept {
            if (this != &other) {
                release();
                state_ = std::move(other.state_);
            }
            return *this;
        }
        ~Sender() { release(); }

        // Stores the value for every current receiver, overwriting the oldest held value when the
        // channel is full. With no receiver at all the value is dropped and the send fails.
        std::expected<void, SendError> send(T value) const {
            detail::Waiters to_wake;
            std::optional<T> overwritten;  // destroyed outside the lock
            {
                std::lock_guard lock(state_->mutex);
                if (state_->receivers == 0) return std::unexpected(SendError::no_receiver);
                auto& slot = state_->slots[state_->sent % state_->slots.size()];
                overwritten.swap(slot);
                slot.emplace(std::move(value));
                ++state_->sent;
                to_wake = state_->receivers_waiting.take_all();
            }
            detail::resume_all(std::move(to_wake));
            return {};
        }

        // A new receiver that sees only values sent after this call.
        Receiver subscribe() const { return Receiver(state_); }

        std::size_t receiver_count() const {
            std::lock_guard lock(state_->mutex);
            return state_->receivers;
        }

      private:
        friend class Broadcast;
        explicit Sender(std::shared_ptr<State> state) : state_(std::move(state)) {}

        void release() {
            if (!state_) return;
            const auto state = std::exchange(state_, nullptr);
            detail::change_and_wake(state->mutex, state->receivers_waiting,
                                    [&] { return --state->senders == 0; });
        }

        std::shared_ptr<State> state_;
    };

    // One receiver (move-only), independent of every other receiver.
    class Receiver {
      public:
        Receiver(Receiver&& other) noexcept : state_(std::move(other.state_)), next_(other.next_) {}
        Receiver& operator=(Receiver&& other) noexcept {
            if (this != &other) {
                release();
                state_ = std::move(other.state_);
                next_ = other.next_;
            }
            return *this;
        }
        ~Receiver() { release(); }

        // Waits for the next value. Yields RecvError::lagged(n) once when n values were overwritten
        // unread (the next receive continues with the oldest value still held), and
        // RecvError::closed() once every sender is gone and every held value was read.
        boost::asio::awaitable<std::expected<T, RecvError>> receive() {
            const auto state = state_;
            const auto attempt = [this] { return try_receive(); };
            const auto ready = [this, &state] { return next_ < state->sent || state->senders == 0; };
            co_return co_await detail::receive_when_ready(state->mutex, state->receivers_waiting, attempt,
                                                          ready);
        }

        // As receive(), but RecvError::empty() instead of waiting.
        std::expected<T, RecvError> try_receive() {
            std::lock_guard lock(state_->mutex);
            const std::uint64_t oldest = state_->oldest_held();
            if (next_ < oldest) {
                const std::uint64_t missed = oldest - next_;
                next_ = oldest;
                return std::unexpected(RecvError::lagged(missed));
            }
            if (next_ < state_->sent) {
                T copy = *state_->slots[next_ % state_->slots.size()];
                ++next_;
                return copy;
            }
            if (state_->senders == 0) return std::unexpected(RecvError::closed());
            return std::unexpected(RecvError::empty());
        }

      private:
        friend class Broadcast;
        explicit Receiver(std::shared_ptr<State> state) : state_(std::move(state)) {
            std::lock_guard lock(state_->mutex);
            ++state_->receivers;
            next_ = state_->sent;
        }

        void release() {
            if (!state_) return;
            {
                std::lock_guard lock(state_->mutex);
                --state_->receivers;
            }
            state_.reset();
        }

        std::shared_ptr<State> state_;
        std::uint64_t next_ = 0;  // number of the next value this receiver reads
    };

    // A new channel holding up to `capacity` values (at least 1), with one sender and no receiver.
    static Sender create(std::size_t capacity) { return Sender(std::make_shared<State>(capacity)); }
};

}  // namespace brindmoor::runtime
