#pragma once

// Waiting from a test's own thread for something other threads or processes bring about.

#include <chrono>
#include <functional>
#include <thread>

namespace brindmoor::testing {

// Polls `done` until it holds; false when `limit` passed first.
inline bool eventually(const std::function<bool()>& done,
                       std::chrono::milliseconds limit = std::chrono::seconds(20)) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

}  // namespace brindmoor::testing
