#pragma once

// run_library_job: the one way a command runs a library operation. The operation
// runs as one job on the blocking pool with its own share of the controller; the
// command's task waits for it without holding a runtime thread. The outcome is the
// operation's value, its error text unchanged, or, when the job ends abnormally,
// "task {n} panicked with message \"…\"" / "task {n} panicked".

#include <boost/asio/awaitable.hpp>
#include <cstdint>
#include <exception>
#include <expected>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "app/commands/results.hpp"
#include "library/library_controller.hpp"
#include "runtime/blocking_pool.hpp"

namespace brindmoor::app::commands {

// A new job number, unique within the process.
std::uint64_t next_library_job_number();
// "task {n} panicked with message {quoted, escaped message}"
std::string job_panicked_text(std::uint64_t job, std::string_view message);
// "task {n} panicked"
std::string job_panicked_text(std::uint64_t job);

// operation(LibraryController&) -> library::LibraryResult<T>.
template <class Operation>
auto run_library_job(runtime::BlockingPool& pool, std::shared_ptr<library::LibraryController> library,
                     Operation operation)
    -> boost::asio::awaitable<std::invoke_result_t<Operation&, library::LibraryController&>> {
    using Outcome = std::invoke_result_t<Operation&, library::LibraryController&>;
    const std::uint64_t job = next_library_job_number();
    auto run = [job, library = std::move(library), operation = std::move(operation)]() mutable -> Outcome {
        try {
            return operation(*library);
        } catch (const std::exception& failure) {
            return std::unexpected(job_panicked_text(job, failure.what()));
        } catch (...) {
            return std::unexpected(job_panicked_text(job));
        }
    };
    auto finished = co_await runtime::run_blocking(pool, std::move(run));
    if (!finished) co_return std::unexpected(job_panicked_text(job, finished.error()));
    co_return std::move(*finished);
}

}  // namespace brindmoor::app::commands

namespace brindmoor::app::commands {

// Runs the operation as a library job and answers with encode(value), or null for
// an operation without a value; an error text becomes the rejection unchanged.
template <class Operation, class Encode>
boost::asio::awaitable<shell::CommandResult> answer_library_job(
    runtime::BlockingPool& pool, std::shared_ptr<library::LibraryController> library, Operation operation,
    Encode encode) {
    auto outcome = co_await run_library_job(pool, std::move(library), std::move(operation));
    if (!outcome) co_return std::unexpected(std::move(outcome.error()));
    if constexpr (std::is_void_v<typename decltype(outcome)::value_type>) {
        co_return null_result();
    } else {
        co_return encode(*outcome);
    }
}

template <class Operation>
boost::asio::awaitable<shell::CommandResult> answer_library_job(
    runtime::BlockingPool& pool, std::shared_ptr<library::LibraryController> library, Operation operation) {
    return answer_library_job(pool, std::move(library), std::move(operation), [] { return null_result(); });
}

}  // namespace brindmoor::app::commands
