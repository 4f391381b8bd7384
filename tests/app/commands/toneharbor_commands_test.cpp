/*
 * Drives the account, browsing, liking and import commands against a scripted account and
 * catalogue, an in-memory secret store and a real backup folder. A test sets up the script or the
 * secrets, sends a command as JSON through `call`, then compares the reply and looks at what
 * reached the fakes. The session lives in the secret store, so `sign_in` fills that store instead
 * of running the log-in command. Several tests also check that a refused command left the
 * catalogue or the account untouched.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "adapters/backup_store/file_backup_files.hpp"
#include "adapters/library_file_store/temp_folder.hpp"
#include "command_fixture.hpp"
#include "durud/diag/diag.hpp"
#include "library/backup_store.hpp"
#include "tone_json.hpp"
#include "toneharbor/auth_controller.hpp"
#include "toneharbor/auth_fakes.hpp"
#include "toneharbor/catalogue_fakes.hpp"
#include "toneharbor/token_text.hpp"

namespace brindmoor::app::commands {
namespace {

using testing::CommandFixture;
using toneharbor::CloudError;
using toneharbor::CloudTone;

const std::string kSignIn = "Sign in to your Parrow Gate account to browse ToneHarbor.";

// Members are initialised in the order they are declared, and later ones are built from earlier
// ones: `auth` needs `account` and `secrets`, and `backups` needs the path of `folder`. Keep that
// order when adding a member.
class ToneharborCommands : public CommandFixture {
  protected:
    void SetUp() override {
        register_states();
        states.manage(auth);
        // The cast hands the catalogue over as the port interface, not as the scripted class the
        // tests hold.
        states.manage(std::static_pointer_cast<toneharbor::ToneHarborPort>(catalogue));
        states.manage(backups);
    }

    // A signed-in session whose token is far from expiry.
    void sign_in() { secrets->entries = {{"pg_token", fresh_token}, {"access_token", "at"}, {"refresh_token", "rt"}}; }

    // Cuts off what the log held when the fixture was built, so lines from earlier tests in the
    // same process cannot satisfy or break a check. The snapshot must not have become shorter than
    // `log_start`, or `substr` throws.
    std::string new_log() const { return diag::diag_snapshot().substr(log_start); }

    // Lies far beyond the 1700000000 at which the fixed clock of `auth` stands, so the token never
    // counts as expired here.
    const std::string fresh_token = toneharbor::testing::token_expiring_at("99999999999");
    std::shared_ptr<toneharbor::testing::ScriptedAuthPort> account =
        std::make_shared<toneharbor::testing::ScriptedAuthPort>();
    std::shared_ptr<toneharbor::testing::MapSecretStore> secrets =
        std::make_shared<toneharbor::testing::MapSecretStore>();
    // Shares the fakes with the test, which can therefore change the scripted answer or the stored
    // secrets after the controller has been built.
    std::shared_ptr<toneharbor::AuthController> auth = toneharbor::new_auth_controller(
        account, secrets, std::make_shared<toneharbor::testing::MapPreferences>(),
        std::make_shared<toneharbor::testing::FixedClock>(1'700'000'000.0));
    std::shared_ptr<toneharbor::testing::ScriptedCatalogue> catalogue =
        std::make_shared<toneharbor::testing::ScriptedCatalogue>();
    adapters::testing::TempFolder folder;
    std::shared_ptr<library::BackupStore> backups = std::make_shared<library::BackupStore>(
        folder.path() / "Backups", library::BackupStore::default_keep, std::make_shared<adapters::FileBackupFiles>(),
        std::make_shared<library::testing::ManualClock>(1741539871.0));
    // Declared last, so it is taken after the other members have been built; what they log while
    // being built is not part of `new_log`.
    std::size_t log_start = diag::diag_snapshot().size();
};

TEST_F(ToneharborCommands, SignInStatusAndSignOut) {
    // Nothing has restored a session yet, so the phase is `restoring` and not a signed-out one.
    EXPECT_EQ(call("pg_status"),
              shell::CommandResult(R"({"phase":"restoring","isSignedIn":false,"isRestoring":true,"isSigningIn":false,)"
                                   R"("accountEmail":null,"fullName":null,"rememberedEmail":null,"error":null})"));
    account->sign_in = toneharbor::SignInResult{.pg_token = "pg", .access_token = "a", .refresh_token = "r"};
    EXPECT_EQ(call("pg_log_in", R"({"email":" ada@example.com ","password":"secret"})"), shell::CommandResult("true"));
    EXPECT_EQ(auth->read_auth_state().phase, toneharbor::AuthPhase::signedIn);
    // The password sent above must not reach the log. Any new line with the word `secret` in it
    // would fail this too.
    EXPECT_EQ(new_log().find("secret"), std::string::npos);
    EXPECT_EQ(call("pg_log_out"), shell::CommandResult("null"));
    EXPECT_TRUE(secrets->entries.empty());
    // A refused log-in is a normal reply of `false`, not a command error.
    account->sign_in = std::unexpected(toneharbor::PgAuthError::unauthorized());
    EXPECT_EQ(call("pg_log_in", R"({"email":"a","password":"b"})"), shell::CommandResult("false"));
}

TEST_F(ToneharborCommands, BrowsingNormalisesTheRequestAndChoosesTheScope) {
    std::vector<toneharbor::BrowseRequest> asked;
    // The lambda keeps a reference to `asked` and stays in the catalogue after the test body ends,
    // so nothing may browse during tear-down.
    catalogue->browse = [&asked](const toneharbor::BrowseScope&, const toneharbor::BrowseRequest& request) {
        asked.push_back(request);
        // Twenty tones fill a whole page of 20, which is why the reply ends with `hasMore` true.
        return toneharbor::CloudResult<std::vector<CloudTone>>(std::vector<CloudTone>(20, CloudTone{.id = "a"}));
    };
    const auto page = call("browse_tones", R"({"page":0,"keyword":"  fuzz ","pageSize":null})");
    ASSERT_TRUE(page);
    EXPECT_TRUE(page->ends_with(R"("hasMore":true})"));
    ASSERT_EQ(asked.size(), 1U);
    // Page 0 is raised to 1, the blanks around `fuzz` are trimmed, and the null page size becomes
    // 20.
    EXPECT_EQ(asked[0], (toneharbor::BrowseRequest{.keyword = "fuzz", .page = 1, .page_size = 20}));

    // This token has expired and there is no refresh token, so a command that wanted a session
    // would have to turn to the account. Both scope errors must come before that.
    secrets->entries = {{"pg_token", toneharbor::testing::token_expiring_at("1")}, {"access_token", "at"}};
    EXPECT_EQ(call("browse_scope", R"({"scope":"Popular","page":1})"),
              rejected("Unknown browse scope: Popular"));
    EXPECT_EQ(call("browse_scope", R"({"scope":"featured","collectionId":"  ","page":1})"),
              rejected("A featured collection requires a collection id."));
    EXPECT_TRUE(account->calls.empty()) << "no token was asked for";
    // Still the one request from the first call: the refused scopes never got to the catalogue.
    EXPECT_EQ(asked.size(), 1U);
}

TEST_F(ToneharborCommands, LikingSignedOutSendsNothing) {
    EXPECT_EQ(call("like_tone", R"({"id":"t1"})"), rejected(kSignIn));
    EXPECT_EQ(call("unlike_tone", R"({"id":"t1"})"), rejected(kSignIn));
    EXPECT_TRUE(catalogue->calls.empty());
    // Filling the store is enough, even after two refusals: the next call finds the session
    // without a log-in command.
    sign_in();
    EXPECT_EQ(call("like_tone", R"({"id":"t1"})"), shell::CommandResult(R"({"success":true,"numLikes":1})"));
}

TEST_F(ToneharborCommands, DetailAndPayloadOfOneTone) {
    EXPECT_EQ(call("tone_detail", R"({"id":"gone"})"), rejected("That tone no longer exists."));
    catalogue->details["plain"] = CloudTone{.id = "plain", .name = "Plain"};
    // The lone brace is not complete JSON. The payload command answers `null` for it, just as for
    // `plain`, which has no preset data at all.
    catalogue->details["broken"] = CloudTone{.id = "broken", .name = "Broken", .preset_data = "{"};
    catalogue->details["whole"] = CloudTone{.id = "whole", .name = "Whole", .preset_data = testing::tone_json()};
    catalogue->details["offline"] = std::unexpected(CloudError::transport());
    EXPECT_EQ(call("tone_payload", R"({"id":"plain"})"), shell::CommandResult("null"));
    EXPECT_EQ(call("tone_payload", R"({"id":"broken"})"), shell::CommandResult("null"));
    const auto payload = call("tone_payload", R"({"id":"whole"})");
    ASSERT_TRUE(payload);
    // The payload has to arrive as a JSON object; a quoted string holding JSON would start with a
    // quotation mark.
    EXPECT_TRUE(payload->starts_with("{") && payload->find("\"sigpath\"") != std::string::npos) << *payload;
    EXPECT_EQ(call("tone_detail", R"({"id":"offline"})"),
              rejected("Could not reach ToneHarbor. Check your internet connection."));
}

TEST_F(ToneharborCommands, ImportsNeedASignInAndABackup) {
    EXPECT_EQ(call("library_import_from_tonevault"), rejected(kSignIn));
    EXPECT_EQ(call("library_migrate_toneharbor_favorites"), rejected(kSignIn));
    EXPECT_TRUE(catalogue->calls.empty());

    sign_in();
    EXPECT_EQ(call("library_import_from_tonevault"), shell::CommandResult(R"({"kind":"nothingInVault"})"));

    ASSERT_TRUE(call("library_save_tone", R"({"name":"Warm","payload":)" + testing::tone_json() +
                                              R"(,"sourceMetaId":""})"));
    // A plain file takes the name of the backup folder, so the folder cannot be made and the
    // backup fails. The temporary stream closes at the end of the statement, so the file is in
    // place before the next command.
    std::ofstream(folder.path() / "Backups") << "a file where the folder should be";
    // The earlier import may have asked the catalogue, so its calls are dropped to leave those of
    // the failing import.
    catalogue->calls.clear();
    EXPECT_EQ(call("library_import_from_tonevault"),
              rejected("Couldn't back up your library, so nothing was imported. Check free disk space and try again."));
    // The backup comes before the first request to the vault, so a failed one ends the import with
    // nothing fetched.
    EXPECT_TRUE(catalogue->calls.empty());
}

TEST_F(ToneharborCommands, AMigrationThatIsRefusedLogsAndFails) {
    sign_in();
    catalogue->browse = [](const toneharbor::BrowseScope&, const toneharbor::BrowseRequest&) {
        return toneharbor::CloudResult<std::vector<CloudTone>>(std::unexpected(CloudError::unauthorized()));
    };
    // The same short error text goes to the caller and into the log line.
    EXPECT_EQ(call("library_migrate_toneharbor_favorites"), rejected("unauthorized"));
    EXPECT_NE(new_log().find("toneharbor_favorite_migration_failed error=unauthorized"), std::string::npos);

    catalogue->browse = [](const toneharbor::BrowseScope&, const toneharbor::BrowseRequest&) {
        return toneharbor::CloudResult<std::vector<CloudTone>>(std::vector<CloudTone>{
            CloudTone{.id = "c1", .name = "Liked", .category = "Blues", .preset_data = testing::tone_json("Twin", "m1")}});
    };
    // The refused run leaves nothing behind that blocks a second try. This one stores the liked
    // tone as a favourite and keeps its cloud id.
    EXPECT_EQ(call("library_migrate_toneharbor_favorites"), shell::CommandResult("null"));
    const auto status = library->current_status();
    ASSERT_EQ(status->tones.size(), 1U);
    EXPECT_TRUE(status->tones[0].is_favorited);
    EXPECT_EQ(status->tones[0].cloud_id, "c1");
}

}  // namespace
}  // namespace brindmoor::app::commands
