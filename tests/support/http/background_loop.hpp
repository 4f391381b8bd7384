#pragma once

// An event loop on a thread of its own, for tests that watch a loopback server while
// exchanges are under way and wait for their ends with a deadline.

#include <boost/asio/awaitable.hpp>
#include <boost/asio/bind_cancellation_slot.hpp>
#include <boost/asio/cancellation_signal.hpp>
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/use_future.hpp>

#include <future>
#include <thread>

namespace brindmoor::test {

// Declare it before the HTTP clients whose calls it runs: they go first, failing the
// calls still open, and then the loop runs out of work and its thread ends.
class BackgroundLoop {
public:
    BackgroundLoop() : work_(boost::asio::make_work_guard(context_)), thread_([this] { context_.run(); }) {}

    ~BackgroundLoop() {
        work_.reset();
        thread_.join();
    }

    BackgroundLoop(const BackgroundLoop&) = delete;
    BackgroundLoop& operator=(const BackgroundLoop&) = delete;

    template <class T>
    std::future<T> spawn(boost::asio::awaitable<T> operation) {
        return boost::asio::co_spawn(context_, std::move(operation), boost::asio::use_future);
    }

    // The same, cancelled by cancel().
    template <class T>
    std::future<T> spawn_cancellable(boost::asio::awaitable<T> operation) {
        return boost::asio::co_spawn(context_, std::move(operation),
                                     boost::asio::bind_cancellation_slot(cancel_.slot(), boost::asio::use_future));
    }

    // Cancels the operation started by spawn_cancellable, on the loop's own thread.
    void cancel() {
        boost::asio::post(context_, [this] { cancel_.emit(boost::asio::cancellation_type::terminal); });
    }

private:
    boost::asio::io_context context_;
    boost::asio::executor_work_guard<boost::asio::io_context::executor_type> work_;
    boost::asio::cancellation_signal cancel_;
    std::thread thread_;
};

}  // namespace brindmoor::test
