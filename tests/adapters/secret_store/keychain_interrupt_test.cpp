// The keychain when its service never answers: a call waits on it until the store is
// interrupted, as the exit does, and from then on every call gives up at once. Each says
// it was interrupted, since the service may still carry out what it was asked.

#include "adapters/secret_store/keychain_store.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <future>

#include "support/secret_service/silent_secret_service.hpp"

namespace brindmoor::adapters {
namespace {

using namespace std::chrono_literals;

bool interrupted(const auto& outcome) {
    return !outcome && outcome.error().was_interrupted();
}

// A call to the service ends on its own only at the bus's time-out of 25 s.
constexpr auto kPrompt = 5s;

struct SilentKeychain : testing::Test {
    // Set before the first use: the library keeps its bus connection for the process.
    SilentKeychain() { ::setenv("DBUS_SESSION_BUS_ADDRESS", service.address().c_str(), 1); }

    test::SilentSecretService service;
    KeychainStore store{"com.brindmoor.tones"};
};

TEST_F(SilentKeychain, AnInterruptionEndsTheCallThatWaitsAndEveryLaterOne) {
    auto waiting = std::async(std::launch::async, [this] { return store.get("pg_token"); });
    ASSERT_TRUE(service.wait_for_open_sessions(1));

    store.interrupt();
    ASSERT_EQ(waiting.wait_for(kPrompt), std::future_status::ready) << "the call still waits on the service";
    EXPECT_TRUE(interrupted(waiting.get()));

    struct Later {
        std::expected<std::optional<std::string>, core::SecretStoreError> got;
        std::expected<void, core::SecretStoreError> stored;
        std::expected<void, core::SecretStoreError> removed;
    };
    auto later = std::async(std::launch::async, [this] {
        return Later{store.get("pg_token"), store.set("pg_token", "t"), store.remove("pg_token")};
    });
    ASSERT_EQ(later.wait_for(kPrompt), std::future_status::ready) << "a later call waits on the service";
    const Later ended = later.get();
    EXPECT_TRUE(interrupted(ended.got));
    EXPECT_TRUE(interrupted(ended.stored));
    EXPECT_TRUE(interrupted(ended.removed));
}

}  // namespace
}  // namespace brindmoor::adapters
