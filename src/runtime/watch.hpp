#pragma once

// A watched value with a version. The one sender replaces or modifies the value; readers copy
// it under a read lock at any time and can await a change. Changes coalesce: a reader that wakes
// sees only the newest value, however many changes happened since it last looked.

#include <boost/asio/awaitable.hpp>
#include <cstddef>
#include <cstdint>
#include <expected>
#include <memory>
#include <mutex>
#include <shared_mutex>
#include <type_traits>
#include <utility>

#include "runtime/channel_errors.hpp"
#include "runtime/detail/wait_list.hpp"

namespace brindmoor::runtime {

template <class T>
class Watch {
    struct State {
        explicit State(T initial) : value(std::move(initial)) {}

        mutable std::shared_mutex mutex;  // shared: reading the value; exclusive: everything else
        T value;
        std::uint64_t version = 0;
        bool sender_alive = true;
        std::size_t receivers = 0;
        detail::WaitList receivers_waiting;
    };

  public:
    class Receiver;

    // The one sending end (move-only); dropping it closes the watch. Safe to use from any thread.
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

        // Replaces the value, bumps the version and wakes every waiting reader.
        void send(T value) const {
            send_modify([&value](T& current) { current = std::move(value); });
        }

        // Changes the value in place under the write lock, bumps the version and wakes every
        // waiting reader. `modify` must not touch this watch.
        template <class Modify>
        void send_modify(Modify&& modify) const {
            detail::change_and_wake(state_->mutex, state_->receivers_waiting, [&] {
                std::forward<Modify>(modify)(state_->value);
                ++state_->version;
                return true;
            });
        }

        // A copy of the current value, taken under the read lock.
        T snapshot() const {
            std::shared_lock lock(state_->mutex);
            return state_->value;
        }

        // Calls `read(const T&)` under the read lock and returns its result.
        template <class Read>
        auto read(Read&& read) const {
            std::shared_lock lock(state_->mutex);
            return std::forward<Read>(read)(std::as_const(state_->value));
        }

        // A new reader that counts the current value as seen.
        Receiver subscribe() const { return Receiver(state_); }

        std::size_t receiver_count() const {
            std::shared_lock lock(state_->mutex);
            return state_->receivers;
        }

      private:
        friend class Watch;
        explicit Sender(std::shared_ptr<State> state) : state_(std::move(state)) {}

        void release() {
            if (!state_) return;
            const auto state = std::exchange(state_, nullptr);
            detail::change_and_wake(state->mutex, state->receivers_waiting, [&] {
                state->sender_alive = false;
                return true;
            });
        }

        std::shared_ptr<State> state_;
    };

    // A reader. Copies are independent readers, each remembering the version it has seen.
    class Receiver {
      public:
        Receiver(const Receiver& other) : Receiver(other.state_) { seen_ = other.seen_; }
        Receiver(Receiver&& other) noexcept : state_(std::move(other.state_)), seen_(other.seen_) {}
        Receiver& operator=(Receiver other) noexcept {
            std::swap(state_, other.state_);
            std::swap(seen_, other.seen_);
            return *this;
        }
        ~Receiver() {
            if (!state_) return;
            std::unique_lock lock(state_->mutex);
            --state_->receivers;
        }

        // Waits until the value has a version this reader has not seen, and marks it seen. Yields
        // at once when such a change is already there; RecvError::closed() when there is none and
        // the sender is gone. Read the value afterwards with snapshot() or read().
        boost::asio::awaitable<std::expected<void, RecvError>> changed() {
            auto state = state_;
            for (;;) {
                {
                    std::unique_lock lock(state->mutex);
                    if (state->version != seen_) {
                        seen_ = state->version;
                        co_return std::expected<void, RecvError>{};
                    }
                    if (!state->sender_alive) co_return std::unexpected(RecvError::closed());
                }
                co_await detail::wait_for_change(state->mutex, state->receivers_waiting, [this, &state] {
                    return state->version != seen_ || !state->sender_alive;
                });
            }
        }

        // True when the value changed since this reader last marked it seen.
        bool has_changed() const {
            std::shared_lock lock(state_->mutex);
            return state_->version != seen_;
        }

        // A copy of the current value; does not mark it seen.
        T snapshot() const {
            std::shared_lock lock(state_->mutex);
            return state_->value;
        }

        // A copy of the current value, marked seen in the same step (no change can slip between).
        T snapshot_and_mark_seen() {
            std::unique_lock lock(state_->mutex);
            seen_ = state_->version;
            return state_->value;
        }

        // Calls `read(const T&)` under the read lock and returns its result; does not mark seen.
        template <class Read>
        auto read(Read&& read) const {
            std::shared_lock lock(state_->mutex);
            return std::forward<Read>(read)(std::as_const(state_->value));
        }

        // True once the sender is gone.
        bool is_closed() const {
            std::shared_lock lock(state_->mutex);
            return !state_->sender_alive;
        }

      private:
        friend class Watch;
        explicit Receiver(std::shared_ptr<State> state) : state_(std::move(state)) {
            std::unique_lock lock(state_->mutex);
            ++state_->receivers;
            seen_ = state_->version;
        }

        std::shared_ptr<State> state_;
        std::uint64_t seen_ = 0;
    };

    // A new watch holding `initial` (version 0), with its sender and no reader.
    static Sender create(T initial) { return Sender(std::make_shared<State>(std::move(initial))); }
};

}  // namespace brindmoor::runtime
