/*
 * Checks that the command table, the page's grants and the registered command bodies agree, and
 * that calls which cannot be served are turned away with the right text. The table tests look at
 * the rows and the name lookup directly, and one builds its own Dispatcher to provoke bad
 * registrations. The fixture tests go through the full registry with all commands installed. Some
 * of them leave out register_states() on purpose, so that the commands find no state objects.
 */
#include "app/commands/dispatcher.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <set>
#include <stdexcept>

#include "app/commands/command_table.hpp"
#include "app/commands/state_names.hpp"
#include "command_fixture.hpp"
#include "shell/permissions.hpp"

namespace brindmoor::app::commands {
namespace {

using testing::CommandFixture;
using ::testing::IsEmpty;

// The set drops duplicates, so equal sizes mean that no name appears twice. Adding or removing a
// command means changing both numbers.
TEST(CommandTable, HoldsEachOfTheFiftySevenNamesOnce) {
    const auto table = command_table();
    std::set<std::string_view> names;
    for (const CommandRow& row : table) names.insert(row.name);
    EXPECT_EQ(table.size(), 57u);
    EXPECT_EQ(names.size(), 57u);
}

// The names of `names` that `other` lacks.
std::vector<std::string> only_in(const std::set<std::string>& names, const std::set<std::string>& other) {
    // set_difference needs both ranges sorted by the same order, which std::set guarantees.
    std::vector<std::string> missing;
    std::ranges::set_difference(names, other, std::back_inserter(missing));
    return missing;
}

// A row without a grant or a body, or a grant or a body without a row, is caught here.
TEST_F(CommandFixture, TheTableThePagesGrantsAndTheBodiesNameTheSameCommands) {
    std::set<std::string> table;
    for (const CommandRow& row : command_table()) table.emplace(row.name);
    const std::set<std::string> granted(shell::application_commands().begin(),
                                        shell::application_commands().end());
    // Kept in a local so that begin() and end() below come from the same container.
    const auto registered_names = registry.names();
    const std::set<std::string> registered(registered_names.begin(), registered_names.end());
    // Each pair is compared in both directions, so a failure lists the very names that are missing
    // and the side that lacks them.
    EXPECT_THAT(only_in(table, granted), IsEmpty()) << "rows the page is not granted";
    EXPECT_THAT(only_in(granted, table), IsEmpty()) << "grants without a row";
    EXPECT_THAT(only_in(table, registered), IsEmpty()) << "rows without a body";
    EXPECT_THAT(only_in(registered, table), IsEmpty()) << "bodies without a row";
}

TEST(CommandTable, NameBoundsComeFromTheTable) {
    EXPECT_NE(find_command("ui_log"), nullptr);
    EXPECT_NE(find_command("library_migrate_toneharbor_favorites"), nullptr) << "36 bytes is a table name";
    EXPECT_EQ(std::string_view("library_migrate_toneharbor_favorites").size(), 36u);
    // One byte too short, one too long at 37 bytes, then names of a valid length with a wrong
    // letter or wrong capitals. The lookup is exact and answers null for each.
    for (const char* unknown : {"ui_lo", "library_migrate_toneharbor_favoritesx", "ui_lag", "UI_LOG",
                                "Durud_connect", "durud_connecT", ""}) {
        EXPECT_EQ(find_command(unknown), nullptr) << unknown;
    }
}

TEST(CommandTable, ARegistrationThatDisagreesWithItsRowIsRefused) {
    boost::asio::io_context context;
    shell::CommandRegistry registry(context.get_executor());
    shell::StateRegistry states;
    runtime::BlockingPool pool(1);
    Dispatcher dispatcher(registry, states, pool);
    // The trailing pack lets one body fit any list of state objects, so only the name, mode or
    // state can cause the refusals below.
    const auto null_body = [](Arguments&, auto...) { return shell::CommandResult(std::string("null")); };
    EXPECT_THROW(dispatcher.immediate<>("no_such_command", null_body), std::logic_error);
    EXPECT_THROW(dispatcher.immediate<durud::SessionHandle>("durud_send_tone", null_body), std::logic_error)
        << "wrong mode";
    EXPECT_THROW(dispatcher.immediate<library::LibraryController>("durud_connect", null_body),
                 std::logic_error)
        << "wrong state object";
    // A refused registration must leave no entry behind, or the name could still be called.
    EXPECT_FALSE(registry.contains("durud_connect"));
}

struct UnknownName {
    std::string name;
};

class UnknownNames : public CommandFixture, public ::testing::WithParamInterface<UnknownName> {};

TEST_P(UnknownNames, AreNotFound) {
    // With the states in place, a rejection cannot be blamed on a missing state object.
    register_states();
    const std::string& name = GetParam().name;
    EXPECT_EQ(call(name), rejected("Command " + name + " not found"));
}

// These differ from real names by a missing, an added or a changed last letter, or by capitals
// alone.
INSTANTIATE_TEST_SUITE_P(Names, UnknownNames,
                         ::testing::Values(UnknownName{"ui_lo"},
                                           UnknownName{"library_migrate_toneharbor_favoritess"},
                                           UnknownName{"durud_connecx"}, UnknownName{"Durud_Connect"},
                                           UnknownName{"UI_LOG"}));

TEST_F(CommandFixture, AMissingStateObjectRejectsBeforeTheArgumentsAreRead) {
    // No states are registered here. The arguments are doubtful or absent in these calls, yet the
    // answer names the missing state, which shows that the state is looked up first.
    EXPECT_EQ(call("durud_connect", R"({"deviceId":5})"),
              rejected("The command durud_connect needs durud, which is not ready yet."));
    EXPECT_EQ(call("library_save_tone"),
              rejected("The command library_save_tone needs library, which is not ready yet."));
    EXPECT_EQ(call("library_status"),
              rejected("The command library_status needs library, which is not ready yet."));
    EXPECT_TRUE(posted().empty());
}

TEST_F(CommandFixture, DebugControlsAreNeverAvailable) {
    EXPECT_EQ(call("debug_controls_available"), shell::CommandResult("false"));
    // An array is not an argument object, but the answer stays the same, and no state object is
    // needed for it.
    EXPECT_EQ(call("debug_controls_available", "[1]"), shell::CommandResult("false"));
}

}  // namespace
}  // namespace brindmoor::app::commands
