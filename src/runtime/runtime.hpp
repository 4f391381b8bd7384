#pragma once

// The program's asynchronous runtime: an io_context run by several threads for tasks, a pool
// for blocking jobs and timers on the monotonic clock.

#include <boost/asio/any_io_executor.hpp>
#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/strand.hpp>
#include <cstddef>
#include <optional>
#include <thread>
#include <vector>

#include "runtime/blocking_pool.hpp"
#include "runtime/steady_timer_service.hpp"

namespace brindmoor::runtime {

struct RuntimeOptions {
    std::size_t worker_threads = 4;    // threads running tasks
    std::size_t blocking_threads = 4;  // threads running blocking jobs
};

class Runtime {
  public:
    explicit Runtime(RuntimeOptions options = {});
    ~Runtime();  // shutdown()
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    // Where tasks run; handlers may run on any worker thread at once.
    boost::asio::any_io_executor executor();

    // A strand on the workers, for a component whose handlers must never run concurrently.
    boost::asio::strand<boost::asio::any_io_executor> make_strand();

    BlockingPool& blocking() { return blocking_; }
    TimerService& timers() { return timers_; }

    // Stops the workers (pending tasks are abandoned) and joins every thread. Idempotent; must not
    // be called from a worker thread.
    void shutdown();

  private:
    boost::asio::io_context context_;
    std::optional<boost::asio::executor_work_guard<boost::asio::io_context::executor_type>> keep_running_;
    BlockingPool blocking_;
    SteadyTimerService timers_;
    std::vector<std::thread> workers_;
};

}  // namespace brindmoor::runtime
