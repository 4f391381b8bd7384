/*
 * Checks that forward_pg_auth emits the account status when it starts and again when it changes.
 * The loop runs once before the restore is spawned, so the restoring status goes out as an event
 * of its own before the restore can replace it.
 */
#include "app/forwarders/pg_auth_forwarder.hpp"

#include <gtest/gtest.h>

#include "recording_emitter.hpp"
#include "support/runtime/test_loop.hpp"
#include "toneharbor/auth_fakes.hpp"

namespace brindmoor::app {
namespace {

using testing::EmittedEvent;

TEST(PgAuthForwarder, EmitsTheStatusAtStartAndAfterAChange) {
    runtime::testing::TestLoop loop;
    testing::RecordingEmitter events;
    auto auth = toneharbor::new_auth_controller(std::make_shared<toneharbor::testing::ScriptedAuthPort>(),
                                                std::make_shared<toneharbor::testing::MapSecretStore>(),
                                                std::make_shared<toneharbor::testing::MapPreferences>(),
                                                std::make_shared<toneharbor::testing::FixedClock>(0.0));
    forward_pg_auth(loop.executor(), events, auth);
    loop.run_until_idle();
    // The fakes are new and hold no saved session, so the restore ends signed out, which is the
    // change behind the second event.
    loop.spawn([auth] { return auth->restore_session(); });
    loop.run_until_idle();
    // Ends inside the phase's string: the opening quote is here, and the closing one comes with
    // the middle part.
    const std::string prefix = R"({"phase":")";
    const std::string rest = R"(,"accountEmail":null,"fullName":null,"rememberedEmail":null,"error":null})";
    EXPECT_EQ(events.events(),
              (std::vector<EmittedEvent>{
                  {"pg:auth", prefix + R"(restoring","isSignedIn":false,"isRestoring":true,"isSigningIn":false)" + rest},
                  {"pg:auth", prefix + R"(signedOut","isSignedIn":false,"isRestoring":false,"isSigningIn":false)" + rest}}));
}

}  // namespace
}  // namespace brindmoor::app
