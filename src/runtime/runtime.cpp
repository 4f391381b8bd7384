#include "runtime/runtime.hpp"

namespace brindmoor::runtime {

Runtime::Runtime(RuntimeOptions options)
    : keep_running_(boost::asio::make_work_guard(context_)),
      blocking_(options.blocking_threads),
      timers_(context_.get_executor()) {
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

void Runtime::close_on_shutdown(std::weak_ptr<Closable> component) {
    {
        const std::lock_guard lock(closables_mutex_);
        if (!shut_down_) {
            // Components come and go (a Bluetooth bring-up opens one per attempt): forget the gone.
            std::erase_if(closables_, [](const auto& held) { return held.expired(); });
            closables_.push_back(std::move(component));
            return;
        }
    }
    if (auto open = component.lock()) open->close();
}

void Runtime::shutdown() {
    keep_running_.reset();
    context_.stop();
    for (auto& worker : workers_) {
        if (worker.joinable()) worker.join();
    }
    workers_.clear();
    std::vector<std::weak_ptr<Closable>> closing;
    {
        const std::lock_guard lock(closables_mutex_);
        shut_down_ = true;
        closing.swap(closables_);
    }
    for (auto held = closing.rbegin(); held != closing.rend(); ++held) {
        if (auto open = held->lock()) open->close();
    }
    blocking_.join();
}

}  // namespace brindmoor::runtime
