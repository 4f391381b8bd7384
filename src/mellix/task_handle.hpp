#pragma once

// A handle to one detached assistant task: whether it finished, a wait for its end, and a
// cancellation request that the task honours after its current wait.

#include <boost/asio/any_io_executor.hpp>
#include <boost/asio/awaitable.hpp>

#include <atomic>
#include <functional>
#include <memory>
#include <string>

#include "runtime/watch.hpp"

namespace brindmoor::mellix {

// What a task reads to learn that it was cancelled.
class CancelFlag {
  public:
    bool raised() const { return flag_->load(); }

  private:
    friend class TaskHandle;
    explicit CancelFlag(std::shared_ptr<std::atomic<bool>> flag) : flag_(std::move(flag)) {}
    std::shared_ptr<std::atomic<bool>> flag_;
};

class TaskHandle {
  public:
    using Body = std::function<boost::asio::awaitable<void>(CancelFlag)>;

    // Starts `body` detached on `executor`; an exception that escapes it is reported by the runtime.
    static TaskHandle spawn(const boost::asio::any_io_executor& executor, std::string name, Body body);

    void cancel() const { state_->cancelled->store(true); }
    bool finished() const { return state_->finished.snapshot(); }
    // Resumes once the task has ended, however it ended.
    boost::asio::awaitable<void> wait_finished() const;

  private:
    struct State {
        std::shared_ptr<std::atomic<bool>> cancelled = std::make_shared<std::atomic<bool>>(false);
        runtime::Watch<bool>::Sender finished = runtime::Watch<bool>::create(false);
    };
    explicit TaskHandle(std::shared_ptr<State> state) : state_(std::move(state)) {}

    std::shared_ptr<State> state_;
};

}  // namespace brindmoor::mellix
