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

void Runtime::shutdown() {
    keep_running_.reset();
    context_.stop();
    for (auto& worker : workers_) {
        if (worker.joinable()) worker.join();
    }
    workers_.clear();
    blocking_.join();
}

}  // namespace brindmoor::runtime
