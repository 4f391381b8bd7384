#include "support/stalled_lookups/stalled_lookups.hpp"

#include <dlfcn.h>
#include <netdb.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <mutex>

namespace {

using namespace std::chrono_literals;

// Far past any exit path's wait, and short enough for a failing test to end.
constexpr auto kGuard = 15s;

struct Stall {
    std::mutex mutex;
    std::condition_variable changed;
    std::string host;            // whose lookups stall; empty: none
    std::size_t waiting = 0;
    std::uint64_t releases = 0;  // counts the releases, so each waiter sees its own
};

// Never destroyed: a lookup may still be stalled while the process ends.
Stall& stall() {
    static Stall& instance = *new Stall;
    return instance;
}

// A preloaded copy takes its host from the environment, before the program runs.
[[gnu::constructor]] void stall_the_host_the_environment_names() {
    if (const char* host = std::getenv(brindmoor::test::kStalledHostVariable)) stall().host = host;
}

bool stalls(const char* node) {
    auto& state = stall();
    const std::lock_guard lock(state.mutex);
    return !state.host.empty() && state.host == node;
}

int stall_lookup(const char* node) {
    auto& state = stall();
    std::unique_lock lock(state.mutex);
    const std::uint64_t releases = state.releases;
    ++state.waiting;
    state.changed.notify_all();
    const std::string line = std::string("lookup of ") + node + " stalled\n";
    if (write(STDERR_FILENO, line.data(), line.size()) < 0) {
        // Only a test that reads the line misses it.
    }
    state.changed.wait_for(lock, kGuard, [&] { return state.releases != releases; });
    --state.waiting;
    state.changed.notify_all();
    return EAI_AGAIN;
}

}  // namespace

extern "C" int getaddrinfo(const char* node, const char* service, const addrinfo* hints, addrinfo** found) {
    if (node != nullptr && stalls(node)) return stall_lookup(node);
    using Lookup = int (*)(const char*, const char*, const addrinfo*, addrinfo**);
    static const auto next = reinterpret_cast<Lookup>(dlsym(RTLD_NEXT, "getaddrinfo"));
    return next(node, service, hints, found);
}

namespace brindmoor::test {

StalledLookups::StalledLookups(std::string host) {
    auto& state = stall();
    const std::lock_guard lock(state.mutex);
    state.host = std::move(host);
}

StalledLookups::~StalledLookups() {
    auto& state = stall();
    std::unique_lock lock(state.mutex);
    state.host.clear();
    ++state.releases;
    state.changed.notify_all();
    state.changed.wait_for(lock, kGuard, [&] { return state.waiting == 0; });
}

std::size_t StalledLookups::waiting() const {
    auto& state = stall();
    const std::lock_guard lock(state.mutex);
    return state.waiting;
}

bool StalledLookups::wait_until_waiting(std::size_t count) const {
    auto& state = stall();
    std::unique_lock lock(state.mutex);
    return state.changed.wait_for(lock, 20s, [&] { return state.waiting >= count; });
}

}  // namespace brindmoor::test
