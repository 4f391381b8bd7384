#include "shell/main_thread.hpp"

#include <glib.h>

#include <cstdint>
#include <mutex>

namespace brindmoor::shell::main_thread {
namespace {

// Each open() starts a new period; a job runs only in the period it was posted in.
// Period 0 is never open: jobs posted while the loop is closed carry it.
struct Periods {
    std::mutex mutex;
    std::uint64_t current = 0;
    bool open = false;
};

Periods& periods() {
    static Periods shared;
    return shared;
}

struct Queued {
    std::uint64_t period;
    std::move_only_function<void()> job;
};

bool still_open(std::uint64_t period) {
    auto& state = periods();
    const std::lock_guard lock(state.mutex);
    return state.open && state.current == period;
}

gboolean run_queued(gpointer data) {
    auto& queued = *static_cast<Queued*>(data);
    if (still_open(queued.period)) queued.job();
    return G_SOURCE_REMOVE;
}

}  // namespace

void open() {
    auto& state = periods();
    const std::lock_guard lock(state.mutex);
    ++state.current;
    state.open = true;
}

void close() {
    auto& state = periods();
    const std::lock_guard lock(state.mutex);
    state.open = false;
}

void post(std::move_only_function<void()> job) {
    std::uint64_t period = 0;
    {
        auto& state = periods();
        const std::lock_guard lock(state.mutex);
        if (state.open) period = state.current;
    }
    // On the loop's own thread, within the loop, the job runs at once, as a caller
    // there expects (an event emitted there reaches the page before what it does next).
    if (period != 0 && g_main_context_is_owner(g_main_context_default())) {
        job();
        return;
    }
    // An idle source attached to the default context always waits for the loop's
    // thread; sources of one priority run in the order they were attached.
    GSource* source = g_idle_source_new();
    g_source_set_priority(source, G_PRIORITY_DEFAULT);
    g_source_set_callback(source, &run_queued, new Queued{period, std::move(job)},
                          [](gpointer data) { delete static_cast<Queued*>(data); });
    g_source_attach(source, g_main_context_default());
    g_source_unref(source);
}

}  // namespace brindmoor::shell::main_thread
