#pragma once

// Starting detached tasks so that an escaping exception is always reported, never swallowed.

#include <boost/asio/any_io_executor.hpp>
#include <boost/asio/awaitable.hpp>
#include <boost/asio/co_spawn.hpp>
#include <exception>
#include <functional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

namespace brindmoor::runtime {

// Told the task's name and the text of the exception that ended it.
using TaskErrorReporter = std::function<void(std::string_view task, std::string_view error)>;

// Replaces the process-wide reporter used by spawn() without an explicit one; the default writes
// a line to standard error. Safe to call from any thread.
void set_task_error_reporter(TaskErrorReporter reporter);

// Reports `error` (if any) for `task` through `reporter`, or through the process-wide reporter
// when `reporter` is empty.
void report_task_error(std::string_view task, std::exception_ptr error,
                       const TaskErrorReporter& reporter = {});

// Starts `task` detached on `executor`. If it ends with an exception, the exception is reported
// through `on_error` (or the process-wide reporter when none is given).
inline void spawn(const boost::asio::any_io_executor& executor, std::string name,
                  boost::asio::awaitable<void> task, TaskErrorReporter on_error = {}) {
    boost::asio::co_spawn(executor, std::move(task),
                          [name = std::move(name), on_error = std::move(on_error)](std::exception_ptr error) {
                              report_task_error(name, error, on_error);
                          });
}

// As above for a callable returning awaitable<void>; the callable (and what it captures) lives as
// long as the task, which makes coroutine lambdas with captures safe to spawn.
template <class F>
requires std::is_invocable_r_v<boost::asio::awaitable<void>, F&> void spawn(
    const boost::asio::any_io_executor& executor, std::string name, F task, TaskErrorReporter on_error = {}) {
    boost::asio::co_spawn(executor, std::move(task),
                          [name = std::move(name), on_error = std::move(on_error)](std::exception_ptr error) {
                              report_task_error(name, error, on_error);
                          });
}

}  // namespace brindmoor::runtime
