#pragma once

// Runs one awaitable to its end on a context of the test's own.

#include <boost/asio/awaitable.hpp>
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/use_future.hpp>
#include <cstdlib>

namespace brindmoor::test {

// Loopback exchanges must never be routed through a proxy that the environment names.
[[maybe_unused]] inline const bool loopback_without_proxy = ::setenv("no_proxy", "127.0.0.1,localhost", 1) == 0;

template <class T>
T run_await(boost::asio::awaitable<T> operation) {
    boost::asio::io_context context;
    auto done = boost::asio::co_spawn(context, std::move(operation), boost::asio::use_future);
    context.run();
    return done.get();
}

}  // namespace brindmoor::adapters::testing
