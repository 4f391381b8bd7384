#pragma once

// The program's asynchronous runtime: an io_context run by several threads for tasks, a pool
// for blocking jobs and timers on the monotonic clock.

#include <boost/asio/any_io_executor.hpp>
#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/strand.hpp>
#include <cstddef>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "runtime/blocking_pool.hpp"
#include "runtime/closable.hpp"
#include "runtime/interruptible.hpp"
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

    // Closes `component` on shutdown, after the workers and before the blocking pool. Held weakly:
    // a component that has gone needs no closing. Once shut down, closes it at once.
    void close_on_shutdown(std::weak_ptr<Closable> component);

    // Interrupts `component` on shutdown, before any thread is joined, so no join waits on a
    // service. Held weakly. Once its turn has passed, interrupts it at once.
    void interrupt_on_shutdown(std::weak_ptr<Interruptible> component);

    // Stops the workers (pending tasks are abandoned), interrupts the components that wait on
    // services, closes the components that resume tasks and joins every thread, so nothing
    // resumes a task any more. The abandoned tasks are destroyed with the runtime. Idempotent;
    // must not be called from a worker thread.
    void shutdown();

  private:
    // Keeps `component` in `held` until its turn at shutdown; false once that has passed.
    template <class Component>
    bool hold(std::vector<std::weak_ptr<Component>>& held, std::weak_ptr<Component>& component, const bool& passed);
    // Takes what `held` keeps and marks its turn passed.
    template <class Component>
    std::vector<std::weak_ptr<Component>> take(std::vector<std::weak_ptr<Component>>& held, bool& passed);

    boost::asio::io_context context_;
    std::optional<boost::asio::executor_work_guard<boost::asio::io_context::executor_type>> keep_running_;
    BlockingPool blocking_;
    SteadyTimerService timers_;
    std::vector<std::thread> workers_;
    std::mutex held_mutex_;
    std::vector<std::weak_ptr<Interruptible>> interruptibles_;  // guarded by held_mutex_
    bool interrupted_ = false;                                  // guarded by held_mutex_
    std::vector<std::weak_ptr<Closable>> closables_;            // guarded by held_mutex_
    bool shut_down_ = false;                                    // guarded by held_mutex_
};

}  // namespace brindmoor::runtime
