/*
 * Drives the account controller through sign-in, restore, token renewal and sign-out against
 * in-memory fakes, and checks what it shows, stores and asks of the service. The fixture owns one
 * scripted service, one secret map and one preference map, and hands them to every controller it
 * makes, so a test fills them first, runs an operation on the test loop, then reads the same maps
 * back. Interruption tests hold one store call on a second thread, cut the store off, and then
 * start a fresh controller on what was left, to show that half-done work is settled at the next
 * start.
 */
#include "toneharbor/auth_controller.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>

#include "auth_fakes.hpp"
#include "support/runtime/test_loop.hpp"
#include "token_text.hpp"

namespace brindmoor::toneharbor {
namespace {

using namespace std::chrono_literals;
using ::testing::Contains;
using ::testing::Each;
using ::testing::StartsWith;
using testing::token_expiring_at;

// The fixed clock stands at this second, and both tokens are built relative to it. 1700003600 lies
// 3600 seconds ahead and is used as it is, while 1700000010 lies 10 seconds ahead and counts as
// due for renewal. Moving the clock without moving the tokens would change which branch the tests
// take.
constexpr double kNow = 1'700'000'000.0;
const std::string kFreshToken = token_expiring_at("1700003600");
const std::string kExpiringToken = token_expiring_at("1700000010");

// The blanks around the user id and the capitals in the e-mail are deliberate. Tests expect the id
// stored as "user-1", and the account e-mail shown with its capitals, which tells it apart from
// the lower-case address that was typed.
SignInResult full_result() {
    return SignInResult{.pg_token = "pg-1",
                        .access_token = "access-1",
                        .refresh_token = "refresh-1",
                        .user_id = " user-1 ",
                        .email = "Ada@Example.com",
                        .full_name = "Ada Lovelace"};
}

class AuthControllerTest : public ::testing::Test {
  protected:
    // Takes the fakes the fixture points to at this moment. A test that swaps `secrets` has to do
    // so before calling this, or the controller keeps working on the earlier store.
    std::shared_ptr<AuthController> make_controller() {
        return new_auth_controller(port, secrets, preferences, std::make_shared<testing::FixedClock>(kNow));
    }

    // Suits operations that finish without virtual time moving on. One that waits on a timer is
    // still unfinished when the loop goes idle and has no value to take, so such tests spawn it
    // themselves and advance the loop.
    template <class Operation>
    auto run(Operation operation) {
        auto result = loop.spawn(std::move(operation));
        loop.run_until_idle();
        return std::move(result->value());
    }

    // The controller is captured by reference, which holds because run() drives the operation to
    // its end before this returns. E-mail and password are copied into the operation.
    bool sign_in(AuthController& controller, std::string email, std::string password = "secret") {
        return run([&controller, email, password]() { return controller.sign_in(email, password); });
    }

    // Replaces the whole map, so no token of an earlier case survives. The "access-0" written here
    // is what shows up later in the expected "exchange_pg_token access-0" calls.
    void store_session(const std::string& pg_token) {
        secrets->entries = {{"pg_token", pg_token}, {"access_token", "access-0"}, {"refresh_token", "refresh-0"}};
    }

    // Runs `operation` until the store holds the call it waits for, then interrupts the store
    // as the exit does. Answers the preferences as they stood when the call was held.
    template <class Operation>
    std::map<std::string, std::string> interrupt_during(Operation operation) {
        // Only queues the operation. It starts running once the thread below drives the loop.
        loop.spawn(std::move(operation));
        std::map<std::string, std::string> at_hold;
        {
            // A held store call blocks its caller until interrupt(), so the loop gets a thread of
            // its own and this one stays free to interrupt. The jthread joins at the end of the
            // block, so the operation has run as far as it can before the caller compares
            // anything.
            std::jthread runner([this] { loop.run_until_idle(); });
            // An expectation that fails does not leave the function, so interrupt() below is still
            // reached after a timeout and the runner is not left blocked in the join.
            EXPECT_TRUE(secrets->wait_until_held()) << "the store never got the call to hold";
            // Has to be copied before the interruption. Callers compare it with the preferences
            // afterwards to prove that an interrupted operation writes nothing more. The map has
            // no lock, so the copy relies on the operation standing still in the held call.
            at_hold = preferences->entries;
            secrets->interrupt();
        }
        return at_hold;
    }

    // A keychain that holds the call `held` until it is interrupted.
    void hold_in_a_new_store(const std::string& held, bool carried_out) {
        // An interrupted store stays interrupted for good, so each case needs a new one. Call this
        // before store_session() and make_controller(), which both work on the store that
        // `secrets` points to.
        secrets = std::make_shared<testing::MapSecretStore>();
        secrets->hold = held;
        secrets->carry_out_held = carried_out;
    }

    // The next start shows the account signed out, with nothing of it kept but the e-mail.
    void expect_only_the_email_at_the_next_start(const std::string& name) {
        // This restores as well, and it replaces `secrets`, so the checks below look at the store
        // of the new run and not at the interrupted one.
        const auto next = start_again();
        EXPECT_EQ(next->read_auth_state(),
                  (AuthState{.rememberedEmail = "ada@example.com", .phase = AuthPhase::signedOut}))
            << name;
        EXPECT_TRUE(secrets->entries.empty()) << name;
        EXPECT_EQ(preferences->entries, (std::map<std::string, std::string>{{"last_email", "ada@example.com"}}))
            << name;
    }

    // The program starts again on what the keychain and the preferences hold, and restores.
    // The service's calls of both runs stay in `port->calls`.
    std::shared_ptr<AuthController> start_again() {
        // Only the entries are carried over. The hold and the interruption stay behind with the
        // old store, so the new run can read and remove freely, as a new process could.
        auto kept = std::make_shared<testing::MapSecretStore>();
        kept->entries = secrets->entries;
        secrets = kept;
        auto controller = make_controller();
        run([&] { return controller->restore_session(); });
        return controller;
    }

    runtime::testing::TestLoop loop;
    // The fakes are shared with the controller, so a test can script new answers or change stored
    // entries after the controller is made, and the next operation sees them.
    std::shared_ptr<testing::ScriptedAuthPort> port = std::make_shared<testing::ScriptedAuthPort>();
    std::shared_ptr<testing::MapSecretStore> secrets = std::make_shared<testing::MapSecretStore>();
    std::shared_ptr<testing::MapPreferences> preferences = std::make_shared<testing::MapPreferences>();
};

// Making the controller reads the preferences but does not restore yet: the phase is "restoring"
// until restore_session() runs. The remembered e-mail is shown as stored, leading blank included,
// and the user id is part of the state but not of the written status.
TEST_F(AuthControllerTest, StartsRestoringWithTheRememberedEmailAndUserId) {
    preferences->entries = {{"last_email", " ada@example.com"}, {"pg_user_id", "u-7"}};
    const auto controller = make_controller();
    const AuthState state = controller->read_auth_state();
    EXPECT_EQ(state.rememberedEmail, " ada@example.com");
    EXPECT_EQ(state.userId, "u-7");
    EXPECT_EQ(write_auth_status(controller->auth_status_view()),
              R"({"phase":"restoring","isSignedIn":false,"isRestoring":true,"isSigningIn":false,)"
              R"("accountEmail":null,"fullName":null,"rememberedEmail":" ada@example.com","error":null})");
    EXPECT_TRUE(secrets->entries.empty());
}

// Covers a refused password, an unreachable service and a text from the service that is shown word
// for word. The store and preferences are not reset between cases, so anything written by one
// failure would also fail the later ones.
TEST_F(AuthControllerTest, FailedSignInsShowTheirSentenceAndStoreNothing) {
    struct Case {
        PgAuthError error;
        std::string text;
    };
    const Case cases[] = {
        {PgAuthError::unauthorized(), "Invalid email/password combination"},
        {PgAuthError::transport(), "Could not reach Parrow Gate. Check your internet connection."},
        {PgAuthError::text("Your account is locked."), "Your account is locked."},
    };
    for (const auto& c : cases) {
        port->sign_in = std::unexpected(c.error);
        const auto controller = make_controller();
        EXPECT_FALSE(sign_in(*controller, "ada@example.com"));
        const AuthState state = controller->read_auth_state();
        EXPECT_EQ(state.phase, AuthPhase::signedOut) << c.text;
        EXPECT_EQ(state.error, c.text);
        EXPECT_TRUE(secrets->entries.empty());
        // The typed e-mail is remembered after a success, not after an attempt.
        EXPECT_FALSE(preferences->get("last_email"));
    }
}

TEST_F(AuthControllerTest, ASuccessfulSignInStoresTheSessionAndShowsTheAccount) {
    port->sign_in = full_result();
    const auto controller = make_controller();
    EXPECT_TRUE(sign_in(*controller, " \n ada@example.com\t", "p w"));
    EXPECT_EQ(port->calls, std::vector<std::string>{"pg_sign_in ada@example.com p w"});
    EXPECT_EQ(secrets->entries, (std::map<std::string, std::string>{
                                    {"access_token", "access-1"}, {"pg_token", "pg-1"}, {"refresh_token", "refresh-1"}}));
    EXPECT_EQ(preferences->entries, (std::map<std::string, std::string>{{"last_email", "ada@example.com"},
                                                                        {"pg_user_id", "user-1"}}));
    // Two e-mails live side by side: the account's comes from the service with its own capitals,
    // the remembered one is the trimmed text the user typed.
    EXPECT_EQ(controller->read_auth_state(), (AuthState{.accountEmail = "Ada@Example.com",
                                                        .fullName = "Ada Lovelace",
                                                        .userId = "user-1",
                                                        .rememberedEmail = "ada@example.com",
                                                        .phase = AuthPhase::signedIn}));
}

// The second answer has a blank user id and neither e-mail nor name. The e-mail falls back to the
// trimmed typed one and the id stays "user-1", but the name is cleared, so "Ada Lovelace" is not
// shown beside Bob's address.
TEST_F(AuthControllerTest, ASignInWithoutAccountFieldsKeepsTheTypedEmailAndTheEarlierUserId) {
    port->sign_in = full_result();
    const auto controller = make_controller();
    ASSERT_TRUE(sign_in(*controller, "ada@example.com"));
    port->sign_in = SignInResult{.pg_token = "pg-2", .access_token = "a-2", .refresh_token = "r-2", .user_id = "  "};
    EXPECT_TRUE(sign_in(*controller, " bob@example.com "));
    const AuthState state = controller->read_auth_state();
    EXPECT_EQ(state.accountEmail, "bob@example.com");
    EXPECT_EQ(state.fullName, std::nullopt);
    EXPECT_EQ(state.userId, "user-1");
    EXPECT_EQ(preferences->get("pg_user_id"), "user-1");
}

TEST_F(AuthControllerTest, AFailedSecretWriteLeavesNoTokenOfAnEarlierSignIn) {
    port->sign_in = full_result();
    const auto controller = make_controller();
    ASSERT_TRUE(sign_in(*controller, "ada@example.com"));
    // Only writes of this key fail. Removals still work, which is what lets the controller clear
    // the store after the failure.
    secrets->failing_key = "access_token";
    port->sign_in = SignInResult{.pg_token = "pg-2", .access_token = "a-2", .refresh_token = "r-2"};
    EXPECT_FALSE(sign_in(*controller, "bob@example.com"));
    // Nothing may remain, neither "pg-2" of the new sign-in nor "refresh-1" of the earlier one. A
    // mix of two accounts' tokens would otherwise be left for the next restore.
    EXPECT_TRUE(secrets->entries.empty());
    const AuthState state = controller->read_auth_state();
    EXPECT_EQ(state.phase, AuthPhase::signedOut);
    // The sentence is a fixed beginning followed by the store's own message. The remembered e-mail
    // below stays Ada's, since Bob's sign-in did not complete.
    EXPECT_EQ(state.error, "Could not save the session: Could not write to the keychain: denied");
    EXPECT_EQ(preferences->get("last_email"), "ada@example.com");
}

// A wrong password changes the phase to signed out but touches neither the three stored tokens nor
// the account fields. Code that reads the state therefore cannot take a present account e-mail as
// proof of being signed in.
TEST_F(AuthControllerTest, AFailedSignInAfterASuccessfulOneKeepsTheSession) {
    port->sign_in = full_result();
    const auto controller = make_controller();
    ASSERT_TRUE(sign_in(*controller, "ada@example.com"));
    port->sign_in = std::unexpected(PgAuthError::unauthorized());
    EXPECT_FALSE(sign_in(*controller, "ada@example.com", "wrong"));
    const AuthState state = controller->read_auth_state();
    EXPECT_EQ(state.accountEmail, "Ada@Example.com");
    EXPECT_EQ(state.userId, "user-1");
    EXPECT_EQ(secrets->entries.size(), 3U);
    EXPECT_EQ(state.phase, AuthPhase::signedOut);
}

TEST_F(AuthControllerTest, ATokenAskedForDuringASignInWaitsForIt) {
    port->sign_in = full_result();
    // The delay takes effect only when the timers are set too. It runs on virtual time, so the
    // service stays silent until the test advances the loop.
    port->timers = &loop.timers();
    port->delay = 5s;
    const auto controller = make_controller();
    auto signing_in = loop.spawn([&] { return controller->sign_in("ada@example.com", "pw"); });
    // Nothing is stored at this point, so an answer given without waiting for the sign-in could
    // not be the new token. Getting "pg-1" after the advance shows that the request was served
    // from the finished sign-in.
    auto token = loop.spawn([&] { return controller->valid_pg_token(); });
    loop.run_until_idle();
    EXPECT_FALSE(token->done());
    const AuthState during = controller->read_auth_state();
    EXPECT_EQ(during.phase, AuthPhase::signingIn);
    EXPECT_EQ(during.error, std::nullopt);
    loop.advance(5s);
    ASSERT_TRUE(signing_in->done());
    ASSERT_TRUE(token->done());
    EXPECT_EQ(token->value(), "pg-1");
}

TEST_F(AuthControllerTest, SignOutDropsTheSessionButKeepsTheRememberedEmail) {
    // With a stored token the service is told once, with that token. Without one there is nothing
    // to send, yet the user id still has to go and the state still has to end signed out.
    for (const bool stored : {true, false}) {
        port->calls.clear();
        preferences->entries = {{"last_email", "ada@example.com"}, {"pg_user_id", "u-1"}};
        secrets->entries.clear();
        if (stored) store_session("pg-9");
        const auto controller = make_controller();
        run([&] { return controller->sign_out(); });
        EXPECT_EQ(port->calls, stored ? std::vector<std::string>{"pg_logout pg-9"} : std::vector<std::string>{});
        EXPECT_TRUE(secrets->entries.empty());
        EXPECT_FALSE(preferences->get("pg_user_id"));
        EXPECT_EQ(controller->read_auth_state(),
                  (AuthState{.rememberedEmail = "ada@example.com", .phase = AuthPhase::signedOut}));
    }
}

// Stops the sign-out at four store calls, each both carried out and not, which makes eight cases.
// After "get pg_token" the first run has no token to send, so the logout must come from the next
// start. After a carried-out "remove pg_token" the token is gone, so the first run must already
// have sent it.
TEST_F(AuthControllerTest, ASignOutInterruptedByTheExitIsFinishedAtTheNextStart) {
    for (const char* held : {"get pg_token", "remove pg_token", "remove access_token", "remove refresh_token"}) {
        for (const bool carried_out : {false, true}) {
            const std::string name = std::string(held) + (carried_out ? ", carried out" : "");
            hold_in_a_new_store(held, carried_out);
            store_session("pg-9");
            preferences->entries = {{"last_email", "ada@example.com"}, {"pg_user_id", "u-1"}};
            port->calls.clear();
            // The service would accept this user, so a next start that restored the leftover
            // session by mistake would not be hidden by a failing answer.
            port->user = PgUser{.id = "u-1"};
            const auto controller = make_controller();
            const auto at_hold = interrupt_during([&] { return controller->sign_out(); });
            // The preferences must not change once the store is cut off. The next start therefore
            // has to recognise the unfinished sign-out from what was written before the held call.
            EXPECT_EQ(preferences->entries, at_hold) << name << ": written after the interruption";
            expect_only_the_email_at_the_next_start(name);
            // The service heard the sign-out, and nothing restored the session.
            EXPECT_THAT(port->calls, Contains("pg_logout pg-9")) << name;
            EXPECT_THAT(port->calls, Each(StartsWith("pg_logout"))) << name;
        }
    }
}

TEST_F(AuthControllerTest, ASignOutStillWaitingWhenTheProgramEndsIsFinishedAtTheNextStart) {
    store_session("pg-9");
    preferences->entries = {{"pg_user_id", "u-1"}};
    port->user = PgUser{.id = "u-1"};
    port->timers = &loop.timers();
    port->delay = 10s;
    const auto ending = make_controller();
    // The service never answers the sign-out's /logout before the program ends.
    loop.spawn([&] { return ending->sign_out(); });
    loop.run_until_idle();
    // The waiting sign-out keeps its 10 seconds, which are not advanced, so it stays unfinished.
    // Clearing the delay affects later calls only and lets the restore below finish inside run().
    port->delay.reset();
    const auto next = start_again();
    EXPECT_EQ(next->read_auth_state().phase, AuthPhase::signedOut);
    // The first logout was sent but not answered, so the tokens were still stored and the next
    // start sends it again. The service has to expect the same token twice.
    EXPECT_EQ(port->calls, (std::vector<std::string>{"pg_logout pg-9", "pg_logout pg-9"}));
    EXPECT_TRUE(secrets->entries.empty());
    EXPECT_TRUE(preferences->entries.empty());
}

// The account was signed out with Ada remembered, and that must still hold after Bob's sign-in is
// cut off. In the hardest case, "set refresh_token" carried out, all three tokens are in the
// store, yet the next start has to discard them and not sign Bob in.
TEST_F(AuthControllerTest, ASignInInterruptedByTheExitLeavesTheAccountAsItWas) {
    for (const char* held : {"set pg_token", "set access_token", "set refresh_token"}) {
        for (const bool carried_out : {false, true}) {
            const std::string name = std::string(held) + (carried_out ? ", carried out" : "");
            hold_in_a_new_store(held, carried_out);
            preferences->entries = {{"last_email", "ada@example.com"}};
            port->sign_in = full_result();
            // Same id as in the sign-in answer, so leftover tokens would restore into a valid
            // account if the controller tried them.
            port->user = PgUser{.id = "user-1"};
            const auto controller = make_controller();
            const auto at_hold = interrupt_during([&] { return controller->sign_in("bob@example.com", "pw"); });
            EXPECT_EQ(preferences->entries, at_hold) << name << ": written after the interruption";
            expect_only_the_email_at_the_next_start(name);
        }
    }
}

TEST_F(AuthControllerTest, ARefusedSessionWhoseTokensCannotGoBeforeTheExitKeepsItsUserId) {
    store_session(kExpiringToken);
    preferences->entries = {{"pg_user_id", "u-1"}};
    port->exchange = std::unexpected(PgTokenError::Unauthorized);
    // Stops the dropping of the refused session midway. The held removal is not carried out, so
    // the access token is still there at the end, and the preferences must stay as they were at
    // the hold.
    secrets->hold = "remove access_token";
    const auto controller = make_controller();
    const auto at_hold = interrupt_during([&] { return controller->valid_pg_token(); });
    EXPECT_EQ(preferences->entries, at_hold);
    EXPECT_EQ(secrets->entries.count("access_token"), 1U);
}

// One listener counts the endings through the whole life of a controller. An ending is reported
// when a signed-in account goes away, whether by another sign-in, a sign-out or a refusal, and not
// when a restore succeeds or a sign-in fails while signed out.
TEST_F(AuthControllerTest, TheEndOfASignedInAccountIsTold) {
    int ended = 0;
    port->sign_in = full_result();
    port->user = PgUser{.id = "u-1"};
    store_session(kFreshToken);
    const auto controller = make_controller();
    controller->on_account_end([&] { ++ended; });
    run([&] { return controller->restore_session(); });
    EXPECT_EQ(ended, 0) << "restored";
    EXPECT_TRUE(sign_in(*controller, "bob@example.com"));
    EXPECT_EQ(ended, 1) << "a sign-in over a signed-in account";
    run([&] { return controller->sign_out(); });
    EXPECT_EQ(ended, 2) << "signed out";
    port->sign_in = std::unexpected(PgAuthError::unauthorized());
    EXPECT_FALSE(sign_in(*controller, "bob@example.com"));
    EXPECT_EQ(ended, 2) << "a failed sign-in while signed out";

    port->sign_in = full_result();
    ASSERT_TRUE(sign_in(*controller, "bob@example.com"));
    // Changed behind the controller's back: it reads the token from the store when asked, so it
    // now finds one near expiry, tries to renew it and is refused.
    secrets->entries["pg_token"] = kExpiringToken;
    port->exchange = std::unexpected(PgTokenError::Unauthorized);
    EXPECT_EQ(run([&] { return controller->valid_pg_token(); }), std::nullopt);
    // Went from 2 to 3 across a sign-in and a refusal, so the sign-in from the signed-out state
    // reported nothing.
    EXPECT_EQ(ended, 3) << "the service refused the session";
}

// Each row scripts the stored token, the renewal answer and the user answer. A refusal at either
// step clears tokens and user id, while a mere failure keeps them. The two failures differ in
// phase: a failed renewal ends signed out, but a failed user request with a fresh token still ends
// signed in, showing the remembered e-mail.
TEST_F(AuthControllerTest, RestoreFollowsTheStoredTokenRenewalAndUser) {
    struct Case {
        const char* name;
        std::optional<std::string> stored;
        std::expected<std::string, PgTokenError> renewal;
        std::expected<PgUser, PgTokenError> user;
        bool secrets_kept;
        std::optional<std::string> user_id;
        std::optional<std::string> account_email;
        std::optional<std::string> full_name;
        AuthPhase phase;
        // Compared in full and in order. An expiring token is exchanged first, and the user is
        // then fetched with the new token, as in "exchange_pg_token access-0" followed by
        // "fetch_user pg-new".
        std::vector<std::string> calls;
    };
    const PgUser ada{.id = "u-2", .email = "ada@pg.com", .full_name = "Ada"};
    const auto refused = std::unexpected(PgTokenError::Unauthorized);
    const auto failed = std::unexpected(PgTokenError::Failed);
    const Case cases[] = {
        {"no token", std::nullopt, failed, ada, true, "u-1", std::nullopt, std::nullopt, AuthPhase::signedOut, {}},
        {"renewal refused", kExpiringToken, refused, ada, false, std::nullopt, std::nullopt, std::nullopt,
         AuthPhase::signedOut, {"exchange_pg_token access-0"}},
        {"renewal failed", kExpiringToken, failed, ada, true, "u-1", std::nullopt, std::nullopt,
         AuthPhase::signedOut, {"exchange_pg_token access-0"}},
        {"fresh token, user", kFreshToken, failed, ada, true, "u-2", "ada@pg.com", "Ada", AuthPhase::signedIn,
         {"fetch_user " + kFreshToken}},
        {"renewed, user without e-mail", kExpiringToken, "pg-new", PgUser{}, true, "u-1", "remembered@pg.com",
         std::nullopt, AuthPhase::signedIn, {"exchange_pg_token access-0", "fetch_user pg-new"}},
        {"user refused", kFreshToken, failed, refused, false, std::nullopt, std::nullopt, std::nullopt,
         AuthPhase::signedOut, {"fetch_user " + kFreshToken}},
        {"user failed", kFreshToken, failed, failed, true, "u-1", "remembered@pg.com", std::nullopt,
         AuthPhase::signedIn, {"fetch_user " + kFreshToken}},
    };
    for (const auto& c : cases) {
        preferences->entries = {{"last_email", "remembered@pg.com"}, {"pg_user_id", "u-1"}};
        secrets->entries.clear();
        if (c.stored) store_session(*c.stored);
        const auto before = secrets->entries;
        port->calls.clear();
        port->exchange = c.renewal;
        port->user = c.user;
        const auto controller = make_controller();
        run([&] { return controller->restore_session(); });
        const AuthState state = controller->read_auth_state();
        EXPECT_EQ(port->calls, c.calls) << c.name;
        EXPECT_EQ(state.phase, c.phase) << c.name;
        EXPECT_EQ(state.userId, c.user_id) << c.name;
        EXPECT_EQ(preferences->get("pg_user_id"), c.user_id) << c.name;
        EXPECT_EQ(state.accountEmail, c.account_email) << c.name;
        EXPECT_EQ(state.fullName, c.full_name) << c.name;
        EXPECT_EQ(state.rememberedEmail, "remembered@pg.com") << c.name;
        if (c.secrets_kept) {
            auto expected = before;
            // Only a successful renewal of the expiring token changes the store, and then just
            // this one entry: "pg-new" beside the unchanged "access-0" and "refresh-0". The checks
            // come first because both values are dereferenced here.
            if (c.renewal && c.stored && *c.stored == kExpiringToken) expected["pg_token"] = *c.renewal;
            EXPECT_EQ(secrets->entries, expected) << c.name;
        } else {
            EXPECT_TRUE(secrets->entries.empty()) << c.name;
        }
    }
}

// Being refused and being unreachable must stay apart. A refusal, or an expiring token with no
// access token to renew it, ends the session. An unreachable service keeps it and hands back the
// old token, which still has 10 seconds left.
TEST_F(AuthControllerTest, ValidTokenRenewsOnlyNearExpiryAndDropsARefusedSession) {
    struct Case {
        const char* name;
        std::optional<std::string> stored;
        bool access_token;
        std::expected<std::string, PgTokenError> renewal;
        std::optional<std::string> result;
        bool signed_out;
        // Whether subscribers are told. The "renewed" row is told although the state compares
        // equal before and after, so a notification does not imply a visible change.
        bool published;
    };
    const Case cases[] = {
        {"none stored", std::nullopt, true, "pg-new", std::nullopt, false, false},
        {"fresh", kFreshToken, true, "pg-new", kFreshToken, false, false},
        {"renewed", kExpiringToken, true, "pg-new", "pg-new", false, true},
        {"refused", kExpiringToken, true, std::unexpected(PgTokenError::Unauthorized), std::nullopt, true, true},
        {"no access token", kExpiringToken, false, "pg-new", std::nullopt, true, true},
        {"unreachable", kExpiringToken, true, std::unexpected(PgTokenError::Failed), kExpiringToken, false, false},
    };
    for (const auto& c : cases) {
        preferences->entries = {{"last_email", "ada@example.com"}, {"pg_user_id", "u-1"}};
        secrets->entries.clear();
        if (c.stored) store_session(*c.stored);
        if (!c.access_token) secrets->entries.erase("access_token");
        port->calls.clear();
        port->exchange = c.renewal;
        const auto controller = make_controller();
        // Subscribed before the call, so that only changes published by valid_pg_token() are
        // counted.
        auto changes = controller->subscribe();
        const AuthState before = controller->read_auth_state();
        EXPECT_EQ(run([&] { return controller->valid_pg_token(); }), c.result) << c.name;
        EXPECT_EQ(changes.has_changed(), c.published) << c.name;
        const AuthState after = controller->read_auth_state();
        if (c.signed_out) {
            EXPECT_TRUE(secrets->entries.empty()) << c.name;
            EXPECT_FALSE(preferences->get("pg_user_id")) << c.name;
            EXPECT_EQ(after, (AuthState{.rememberedEmail = "ada@example.com", .phase = AuthPhase::signedOut}))
                << c.name;
        } else {
            EXPECT_EQ(after, before) << c.name;
            // Picks out the "renewed" row. "none stored" and "fresh" also script a successful
            // renewal, but their results show that it was not used.
            if (c.renewal && c.result == "pg-new") {
                EXPECT_EQ(secrets->entries["pg_token"], "pg-new") << c.name;
            }
        }
    }
}

// One controller passes through three states: no token, a fresh token and a refusal. Without a
// token it answers false and leaves the service alone.
TEST_F(AuthControllerTest, ForcedRenewalAsksTheServiceWheneverATokenIsStored) {
    const auto controller = make_controller();
    EXPECT_FALSE(run([&] { return controller->force_refresh_pg_token(); }));
    EXPECT_TRUE(port->calls.empty());

    store_session(kFreshToken);
    port->exchange = "pg-new";
    // This token has an hour left and valid_pg_token() would return it unchanged; the forced path
    // exchanges it anyway.
    EXPECT_TRUE(run([&] { return controller->force_refresh_pg_token(); }));
    EXPECT_EQ(port->calls, std::vector<std::string>{"exchange_pg_token access-0"});
    EXPECT_EQ(secrets->entries["pg_token"], "pg-new");

    port->exchange = std::unexpected(PgTokenError::Unauthorized);
    // A refusal ends the session here just as on the ordinary path, removing all three tokens.
    EXPECT_FALSE(run([&] { return controller->force_refresh_pg_token(); }));
    EXPECT_TRUE(secrets->entries.empty());
    EXPECT_EQ(controller->read_auth_state().phase, AuthPhase::signedOut);
}

}  // namespace
}  // namespace brindmoor::toneharbor
