/*
 * Sets up a fresh library controller for each test and lets the test see both sides of it: what
 * the controller publishes and what reaches the store. SetUp opens an empty library. A test calls
 * open again to start from its own document, which replaces the store, controller and receiver
 * together, while the clock and the id counter carry on.
 */
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "library/library_controller.hpp"
#include "library_fakes.hpp"

namespace brindmoor::library::testing {

// A controller over an in-memory store, a hand-moved clock and counting ids.
class LibraryControllerTest : public ::testing::Test {
  protected:
    void open(LibraryDocument initial = {}) {
        store = std::make_shared<MemoryStore>(std::move(initial));
        controller = new_library_controller(store, clock, ids);
        receiver.emplace(controller->subscribe());
    }

    void SetUp() override { open(); }

    StatusPtr status() const { return controller->current_status(); }

    // Whether something was published since the last call.
    bool published() {
        // Subscribing again marks the present status as seen, so the next call answers only for
        // publications made after this one.
        const bool changed = receiver->has_changed();
        *receiver = controller->subscribe();
        return changed;
    }

    std::vector<std::string> published_tone_ids() const {
        std::vector<std::string> out;
        for (const auto& tone : status()->tones) out.push_back(tone.id);
        return out;
    }

    UserTone saved(const std::string& name, const std::string& amp = "Twin") {
        auto tone = controller->save_tone(name, tone_with_amp(amp), "");
        EXPECT_TRUE(tone.has_value());
        return *tone;
    }

    std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>();
    std::shared_ptr<CountingIds> ids = std::make_shared<CountingIds>();
    std::shared_ptr<MemoryStore> store;
    std::shared_ptr<LibraryController> controller;
    // Optional because it can only be built from a controller, which exists once open has run.
    std::optional<runtime::Watch<StatusPtr>::Receiver> receiver;
};

}  // namespace brindmoor::library::testing
