/*
 * Records emitted page events so that tests can compare them with expected lists. Emitting appends
 * under a mutex and reading copies the list under the same one, so a list already taken does not
 * change when more events arrive.
 */
#pragma once

#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "shell/event_emitter.hpp"

namespace brindmoor::app::testing {

struct EmittedEvent {
    std::string event;
    std::string payload;
    friend bool operator==(const EmittedEvent&, const EmittedEvent&) = default;
};

// Keeps every event emitted, in order; safe from any thread.
class RecordingEmitter final : public shell::EventEmitter {
  public:
    void emit(std::string_view event, std::string payload_json) override {
        const std::lock_guard lock(mutex_);
        events_.push_back({std::string(event), std::move(payload_json)});
    }

    // The result is a temporary copy, so a reference such as events().back() lasts only to the end
    // of its full expression.
    std::vector<EmittedEvent> events() const {
        const std::lock_guard lock(mutex_);
        return events_;
    }

  private:
    mutable std::mutex mutex_;
    std::vector<EmittedEvent> events_;
};

}  // namespace brindmoor::app::testing
