/*
 * Turns the exception that ended a task into text and hands it to the given reporter, or else to a
 * process-wide one kept under a mutex.
 */
#include "runtime/spawn.hpp"

#include <iostream>
#include <mutex>

namespace brindmoor::runtime {

namespace {
std::mutex reporter_mutex;

// Callers hold reporter_mutex for as long as they use the returned reference.
TaskErrorReporter& process_reporter() {
    static TaskErrorReporter reporter = [](std::string_view task, std::string_view error) {
        std::cerr << "task " << task << " failed: " << error << '\n';
    };
    return reporter;
}

std::string describe(std::exception_ptr error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& failure) {
        return failure.what();
    } catch (...) {
        return "unknown exception";
    }
}
}  // namespace

void set_task_error_reporter(TaskErrorReporter reporter) {
    std::lock_guard lock(reporter_mutex);
    process_reporter() = std::move(reporter);
}

void report_task_error(std::string_view task, std::exception_ptr error, const TaskErrorReporter& reporter) {
    // A task that ended normally passes null, which must not reach rethrow_exception().
    if (!error) return;
    const std::string text = describe(error);
    if (reporter) {
        reporter(task, text);
        return;
    }
    TaskErrorReporter fallback;
    {
        std::lock_guard lock(reporter_mutex);
        // Copied so that the call runs unlocked: a reporter may then call
        // set_task_error_reporter() without deadlocking.
        fallback = process_reporter();
    }
    if (fallback) fallback(task, text);
}

}  // namespace brindmoor::runtime
