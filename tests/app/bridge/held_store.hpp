#pragma once

// A library store whose saves the test can hold open: once held, the next save
// waits inside the store (with the library's lock taken) until it is released, or
// until a generous deadline, so a test whose release never comes fails instead of
// hanging.

#include <chrono>
#include <condition_variable>
#include <expected>
#include <mutex>
#include <string>

#include "library/library_store.hpp"

namespace brindmoor::app::testing {

class HeldStore final : public library::LibraryStore {
  public:
    library::LibraryDocument load_library_document() override { return {}; }

    std::expected<void, std::string> save_library_document(const library::LibraryDocument&) override {
        std::unique_lock lock(mutex_);
        if (held_) {
            waiting_ = true;
            if (!released_.wait_for(lock, kHoldLimit, [this] { return !held_; })) {
                held_ = false;
                outwaited_ = true;
            }
            waiting_ = false;
        }
        return {};
    }

    void hold() {
        const std::lock_guard lock(mutex_);
        held_ = true;
    }

    void release() {
        {
            const std::lock_guard lock(mutex_);
            held_ = false;
        }
        released_.notify_all();
    }

    // Whether a save is waiting for release() now.
    bool save_waiting() const {
        const std::lock_guard lock(mutex_);
        return waiting_;
    }

    // Whether a held save gave up waiting for release().
    bool outwaited() const {
        const std::lock_guard lock(mutex_);
        return outwaited_;
    }

  private:
    static constexpr auto kHoldLimit = std::chrono::seconds(20);

    mutable std::mutex mutex_;
    std::condition_variable released_;
    bool held_ = false;
    bool waiting_ = false;
    bool outwaited_ = false;
};

}  // namespace brindmoor::app::testing
