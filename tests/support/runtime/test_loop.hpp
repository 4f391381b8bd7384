#pragma once

// A test's event loop: one io_context run by the test thread on virtual time. Tasks spawned
// here run only while the test calls run_until_idle() or advance(), so each step is
// deterministic; an exception escaping a task is rethrown by that call and fails the test.

#include <boost/asio/any_io_executor.hpp>
#include <boost/asio/awaitable.hpp>
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/io_context.hpp>
#include <exception>
#include <memory>
#include <optional>
#include <stdexcept>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "runtime/virtual_timer_service.hpp"

namespace brindmoor::runtime::testing {

// What a spawned task produced so far.
template <class T>
class TaskResult {
  public:
    using Value = std::conditional_t<std::is_void_v<T>, std::monostate, T>;

    bool done() const { return value_.has_value(); }

    // The task's value; throws when the task has not finished.
    Value& value() {
        if (!value_) throw std::logic_error("the task has not finished");
        return *value_;
    }

  private:
    friend class TestLoop;
    std::optional<Value> value_;
};

class TestLoop {
  public:
    TestLoop() : timers_(context_) {}

    boost::asio::io_context& context() { return context_; }
    boost::asio::any_io_executor executor() { return context_.get_executor(); }
    VirtualTimerService& timers() { return timers_; }

    // Spawns a coroutine function (e.g. a lambda returning awaitable<T>; it lives as long as the
    // task). Nothing runs until run_until_idle() or advance().
    template <class F>
    auto spawn(F task) {
        using T = typename std::invoke_result_t<F&>::value_type;
        auto result = std::make_shared<TaskResult<T>>();
        if constexpr (std::is_void_v<T>) {
            boost::asio::co_spawn(context_, std::move(task), [this, result](std::exception_ptr error) {
                if (error)
                    failures_.push_back(error);
                else
                    result->value_.emplace();
            });
        } else {
            boost::asio::co_spawn(context_, std::move(task),
                                  [this, result](std::exception_ptr error, T value) {
                                      if (error)
                                          failures_.push_back(error);
                                      else
                                          result->value_.emplace(std::move(value));
                                  });
        }
        return result;
    }

    void run_until_idle() {
        timers_.run_until_idle();
        rethrow_failure();
    }

    void advance(Duration by) {
        timers_.advance(by);
        rethrow_failure();
    }

  private:
    void rethrow_failure() {
        if (failures_.empty()) return;
        auto first = failures_.front();
        failures_.clear();
        std::rethrow_exception(first);
    }

    boost::asio::io_context context_;
    VirtualTimerService timers_;
    std::vector<std::exception_ptr> failures_;
};

}  // namespace brindmoor::runtime::testing
