#pragma once

// Many-producer, single-consumer queue without a bound. Sending never waits; values are
// received in the order they were sent (per sender, and in send order across senders).

#include <boost/asio/awaitable.hpp>
#include <cstddef>
#include <deque>
#include <expected>
#include <memory>
#include <mutex>
#include <utility>

#include "runtime/channel_errors.hpp"
#include "runtime/detail/wait_list.hpp"

namespace brindmoor::runtime {

template <class T>
class UnboundedQueue {
    struct State {
        std::mutex mutex;
        std::deque<T> values;
        std::size_t senders = 1;
        bool receiver_alive = true;
        detail::WaitList receiver_waiting;
    };

  public:
    // The sending end. Copies count as separate live senders; the receiver sees "closed" once
    // every copy is gone and the queue is drained. Safe to use from any thread.
    class Sender {
      public:
        Sender(const Sender& other) : state_(other.state_) { add_sender(); }
        Sender(Sender&& other) noexcept = default;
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

        // Queues `value` without waiting. Fails only when the receiver is gone (the value is dropped).
        std::expected<void, SendError> send(T value) const {
            bool queued = false;
            detail::change_and_wake(state_->mutex, state_->receiver_waiting, [&] {
                if (!state_->receiver_alive) return false;
                state_->values.push_back(std::move(value));
                queued = true;
                return true;
            });
            if (!queued) return std::unexpected(SendError::no_receiver);
            return {};
        }

        // True once the receiver is gone: every later send fails.
        bool is_closed() const {
            std::lock_guard lock(state_->mutex);
            return !state_->receiver_alive;
        }

      private:
        friend class UnboundedQueue;
        explicit Sender(std::shared_ptr<State> state) : state_(std::move(state)) {}

        void add_sender() {
            std::lock_guard lock(state_->mutex);
            ++state_->senders;
        }

        void release() {
            if (!state_) return;
            const auto state = std::exchange(state_, nullptr);
            detail::change_and_wake(state->mutex, state->receiver_waiting, [&] { return --state->senders == 0; });
        }

        std::shared_ptr<State> state_;
    };

    // The one receiving end (move-only). Dropping it makes every later send fail and drops the
    // values still queued.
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

        // Waits for the next value; yields RecvError::closed() once every sender is gone and the
        // queue is drained. The coroutine resumes on its own executor. One receive at a time.
        boost::asio::awaitable<std::expected<T, RecvError>> receive() {
            const auto state = state_;
            const auto attempt = [this] { return try_receive(); };
            const auto ready = [&state] { return !state->values.empty() || state->senders == 0; };
            co_return co_await detail::receive_when_ready(state->mutex, state->receiver_waiting, attempt, ready);
        }

        // Takes the next value if one is queued: RecvError::empty() when none is but a sender lives,
        // RecvError::closed() when none is and every sender is gone.
        std::expected<T, RecvError> try_receive() {
            std::lock_guard lock(state_->mutex);
            if (!state_->values.empty()) {
                T value = std::move(state_->values.front());
                state_->values.pop_front();
                return value;
            }
            if (state_->senders == 0) return std::unexpected(RecvError::closed());
            return std::unexpected(RecvError::empty());
        }

        // Values queued right now.
        std::size_t size() const {
            std::lock_guard lock(state_->mutex);
            return state_->values.size();
        }

      private:
        friend class UnboundedQueue;
        explicit Receiver(std::shared_ptr<State> state) : state_(std::move(state)) {}

        void release() {
            if (!state_) return;
            std::deque<T> dropped;  // destroyed outside the lock: a value may own other channel ends
            {
                std::lock_guard lock(state_->mutex);
                state_->receiver_alive = false;
                dropped.swap(state_->values);
            }
            state_.reset();
        }

        std::shared_ptr<State> state_;
    };

    // A new queue with one sender and its receiver.
    static std::pair<Sender, Receiver> create() {
        auto state = std::make_shared<State>();
        return {Sender(state), Receiver(state)};
    }
};

}  // namespace brindmoor::runtime
