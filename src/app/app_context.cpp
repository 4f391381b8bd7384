/*
 * Builds the configuration and the permission gate on a helper thread with a large stack, then
 * moves the result back to the caller. A ContextJob on the caller's stack carries the result or
 * the failure between the two threads.
 */
#include "app/app_context.hpp"

#include <pthread.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <optional>

#include "shell/build_settings.hpp"

namespace brindmoor::app {
namespace {

constexpr std::size_t kContextStackBytes = 8 * 1024 * 1024;

struct ContextJob {
    std::optional<AppContext> result;
    bool failed = false;
};

void* run_job(void* data) {
    auto* job = static_cast<ContextJob*>(data);
    // An exception leaving a thread's start function would end the program, so it is turned into a
    // flag for the caller.
    try {
        job->result.emplace(build_app_context());
    } catch (...) {
        job->failed = true;
    }
    return nullptr;
}

// Takes the error number that the pthread calls return; they do not report through errno.
[[noreturn]] void stop(const char* message, int error) {
    std::fprintf(stderr, "%s: %s\n", message, std::strerror(error));
    std::abort();
}

}  // namespace

AppContext build_app_context() {
    return AppContext{shell::build_app_config(), shell::front_end_gate(shell::build_settings::debug_build)};
}

AppContext build_app_context_on_large_stack() {
    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    if (const int error = pthread_attr_setstacksize(&attributes, kContextStackBytes); error != 0) {
        stop("unable to create thread with 8MiB stack", error);
    }
    ContextJob job;
    pthread_t thread;
    const int error = pthread_create(&thread, &attributes, &run_job, &job);
    pthread_attr_destroy(&attributes);
    if (error != 0) stop("unable to create thread with 8MiB stack", error);
    // Keeps `job` alive until the thread has finished with it, and makes its writes visible here.
    pthread_join(thread, nullptr);
    if (job.failed || !job.result) {
        std::fputs("creation of the generated application context panicked\n", stderr);
        std::exit(101);
    }
    return std::move(*job.result);
}

}  // namespace brindmoor::app
