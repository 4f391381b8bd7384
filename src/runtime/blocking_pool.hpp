#pragma once

// Worker threads for blocking jobs (file I/O, library saves, imports), awaited from coroutines.

#include <boost/asio/async_result.hpp>
#include <boost/asio/awaitable.hpp>
#include <boost/asio/execution/outstanding_work.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/prefer.hpp>
#include <boost/asio/thread_pool.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <cstddef>
#include <exception>
#include <expected>
#include <functional>
#include <string>
#include <type_traits>
#include <utility>

namespace brindmoor::runtime {

class BlockingPool {
  public:
    explicit BlockingPool(std::size_t threads);
    ~BlockingPool();  // waits for the jobs already started
    BlockingPool(const BlockingPool&) = delete;
    BlockingPool& operator=(const BlockingPool&) = delete;

    boost::asio::thread_pool::executor_type executor() { return pool_.get_executor(); }

    // Lets every queued job finish, then stops the threads.
    void join();

  private:
    boost::asio::thread_pool pool_;
};

// What run_blocking() yields: the job's result, or the text of the exception it threw.
template <class F>
using BlockingResult = std::expected<std::invoke_result_t<F&>, std::string>;

namespace detail {
template <class F>
BlockingResult<F> invoke_catching(F& job) noexcept {
    try {
        if constexpr (std::is_void_v<std::invoke_result_t<F&>>) {
            std::invoke(job);
            return {};
        } else {
            return std::invoke(job);
        }
    } catch (const std::exception& error) {
        return std::unexpected(std::string(error.what()));
    } catch (...) {
        return std::unexpected(std::string("unknown exception"));
    }
}
}  // namespace detail

// Runs `job` on a thread of `pool` and resumes the caller on its own executor with the result.
// An exception thrown by the job comes back as the error (its what() text), never as a throw.
template <class F>
boost::asio::awaitable<BlockingResult<F>> run_blocking(BlockingPool& pool, F job) {
    using Result = BlockingResult<F>;
    co_return co_await boost::asio::async_initiate<const boost::asio::use_awaitable_t<>&, void(Result)>(
        [&pool, &job](auto handler) {
            // Keeps the caller's executor from running out of work while the job runs elsewhere.
            auto home = boost::asio::prefer(boost::asio::get_associated_executor(handler),
                                            boost::asio::execution::outstanding_work.tracked);
            boost::asio::post(pool.executor(), [job = std::move(job), handler = std::move(handler),
                                                home = std::move(home)]() mutable {
                Result result = detail::invoke_catching(job);
                boost::asio::post(home, [handler = std::move(handler), result = std::move(result)]() mutable {
                    std::move(handler)(std::move(result));
                });
            });
        },
        boost::asio::use_awaitable);
}

}  // namespace brindmoor::runtime
