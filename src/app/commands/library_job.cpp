/*
 * Numbers library jobs and words the error of a job that ended abnormally. run_library_job draws
 * the number before queuing the job, so both its catch handlers and a failure of the pool name the
 * same job.
 */
#include "app/commands/library_job.hpp"

#include <atomic>

#include "json/number_text.hpp"
#include "json/string_text.hpp"

namespace brindmoor::app::commands {

std::uint64_t next_library_job_number() {
    // Relaxed order is enough: the number only has to be unique, and no other data is published
    // through it.
    static std::atomic<std::uint64_t> next{1};
    return next.fetch_add(1, std::memory_order_relaxed);
}

std::string job_panicked_text(std::uint64_t job) {
    std::string text = "task ";
    json::append_integer_text(text, job);
    text.append(" panicked");
    return text;
}

// The message is escaped as a JSON string, so job 7 failing with disk full gives: task 7 panicked
// with message "disk full".
std::string job_panicked_text(std::uint64_t job, std::string_view message) {
    std::string text = job_panicked_text(job);
    text.append(" with message ");
    json::append_json_string(text, message);
    return text;
}

}  // namespace brindmoor::app::commands
