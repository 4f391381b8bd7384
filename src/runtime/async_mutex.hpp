#pragma once

// A mutex for coroutines: waiting for it suspends instead of blocking a thread, the guard may be
// held across co_await, and waiters get the lock strictly in the order they asked (FIFO): an
// unlock hands the lock straight to the longest waiter, so a newcomer can never overtake it.

#include <boost/asio/awaitable.hpp>
#include <memory>
#include <mutex>
#include <optional>

#include "runtime/detail/wait_list.hpp"

namespace brindmoor::runtime {

class AsyncMutex {
    struct State {
        std::mutex mutex;
        bool locked = false;
        detail::WaitList waiting;
    };

  public:
    // Holds the lock until destroyed (move-only).
    class Guard {
      public:
        Guard(Guard&&) noexcept = default;
        Guard& operator=(Guard&& other) noexcept;
        ~Guard();

      private:
        friend class AsyncMutex;
        explicit Guard(std::shared_ptr<State> state) : state_(std::move(state)) {}
        void release();

        std::shared_ptr<State> state_;
    };

    AsyncMutex();

    // Waits for the lock in FIFO order; resumes on the coroutine's own executor.
    boost::asio::awaitable<Guard> lock();

    // Takes the lock only if it is free and nobody waits for it.
    std::optional<Guard> try_lock();

    bool is_locked() const;

  private:
    std::shared_ptr<State> state_;
};

}  // namespace brindmoor::runtime
