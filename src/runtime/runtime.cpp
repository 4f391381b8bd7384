/*
 * Runs one io_context on several worker threads and ends everything in a fixed order. Components
 * register weakly through hold(), and shutdown() drains them with take(). Both work under
 * held_mutex_, so a component registered during shutdown is either drained there or handled at
 * once by its registering call. Interrupts come before the worker joins, closes after them, and
 * the blocking pool is joined last.
 */
#include "runtime/runtime.hpp"

#include <utility>

namespace brindmoor::runtime {

Runtime::Runtime(RuntimeOptions options)
    : keep_running_(boost::asio::make_work_guard(context_)),
      blocking_(options.blocking_threads),
      timers_(context_.get_executor()) {
    // With no thread no task would ever run, so 0 becomes 1.
    const std::size_t threads = options.worker_threads == 0 ? 1 : options.worker_threads;
    workers_.reserve(threads);
    for (std::size_t i = 0; i < threads; ++i) workers_.emplace_back([this] { context_.run(); });
}

Runtime::~Runtime() {
    shutdown();
}

boost::asio::any_io_executor Runtime::executor() {
    return context_.get_executor();
}

boost::asio::strand<boost::asio::any_io_executor> Runtime::make_strand() {
    return boost::asio::make_strand(executor());
}

template <class Component>
bool Runtime::hold(std::vector<std::weak_ptr<Component>>& held, std::weak_ptr<Component>& component,
                   const bool& passed) {
    const std::lock_guard lock(held_mutex_);
    // `passed` comes by reference so that it is read under the lock. On false, `component` is
    // still unmoved, and the caller acts on it.
    if (passed) return false;
    // Components come and go (a Bluetooth bring-up opens one per attempt): forget the gone.
    std::erase_if(held, [](const auto& kept) { return kept.expired(); });
    held.push_back(std::move(component));
    return true;
}

template <class Component>
std::vector<std::weak_ptr<Component>> Runtime::take(std::vector<std::weak_ptr<Component>>& held, bool& passed) {
    const std::lock_guard lock(held_mutex_);
    passed = true;
    // Leaves the list empty, so a repeated shutdown() finds nothing here, and components are
    // called without held_mutex_ held.
    return std::exchange(held, {});
}

void Runtime::close_on_shutdown(std::weak_ptr<Closable> component) {
    if (hold(closables_, component, shut_down_)) return;
    if (auto open = component.lock()) open->close();
}

void Runtime::interrupt_on_shutdown(std::weak_ptr<Interruptible> component) {
    if (hold(interruptibles_, component, interrupted_)) return;
    if (auto waiting = component.lock()) waiting->interrupt();
}

void Runtime::shutdown() {
    keep_running_.reset();
    context_.stop();
    // First, so a worker that waits on a service comes back to be joined.
    for (const auto& held : take(interruptibles_, interrupted_)) {
        if (auto waiting = held.lock()) waiting->interrupt();
    }
    for (auto& worker : workers_) {
        if (worker.joinable()) worker.join();
    }
    workers_.clear();
    const auto closing = take(closables_, shut_down_);
    // Newest first: components registered as A, B, C close as C, B, A.
    for (auto held = closing.rbegin(); held != closing.rend(); ++held) {
        if (auto open = held->lock()) open->close();
    }
    blocking_.join();
}

}  // namespace brindmoor::runtime
