/*
 * Drives the library commands through the registry and checks them against the LibraryController
 * that the fixture holds. Each call travels as JSON text, and its effect is then read straight
 * from current_status(), so the answer and the stored state are checked separately. The store is
 * in memory and can be told to fail, which lets one test run many changes over a broken store. The
 * last test goes below the commands to run_library_job and shows how an exception in a job becomes
 * an error text.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <boost/asio/co_spawn.hpp>
#include <stdexcept>
#include <string>

#include "app/commands/library_job.hpp"
#include "command_fixture.hpp"
#include "json/text_reader.hpp"
#include "library/library_records.hpp"
#include "tone_json.hpp"

namespace brindmoor::app::commands {
namespace {

using testing::CommandFixture;
using testing::tone_json;

class LibraryCommands : public CommandFixture {
  protected:
    void SetUp() override { register_states(); }

    // Serialises the controller's status without a command, to give library_status something
    // independent to be compared with.
    std::string status_json() {
        std::string out;
        library::library_status_json(*library->current_status(), out);
        return out;
    }

    // Failures are recorded but do not stop the test: a rejected answer is read as JSON null.
    // error() is evaluated only when the expectation fails, which matters because it may not be
    // called on a result that holds a value. Callers that dereference find() rely on the answer
    // being an object with that key.
    static json::Value parsed(const shell::CommandResult& answer) {
        EXPECT_TRUE(answer.has_value()) << answer.error();
        auto value = json::parse_json_value(answer.value_or("null"));
        EXPECT_TRUE(value.has_value());
        return value.value_or(json::Value());
    }

    // Saves a tone and returns its new id, which later calls use to name it. The name goes into
    // the JSON unescaped, so it must not contain quotes or backslashes.
    std::string save(const std::string& name) {
        const auto answer = call("library_save_tone", R"({"name":")" + name + R"(","payload":)" +
                                                          tone_json() + R"(,"sourceMetaId":""})");
        return *parsed(answer).find("id")->as_string();
    }
};

TEST_F(LibraryCommands, SaveAnswersTheUserToneThatTheStatusThenHolds) {
    const auto answer =
        call("library_save_tone", R"({"name":"Warm","payload":)" + tone_json() + R"(,"sourceMetaId":"m-1"})");
    const json::Value tone = parsed(answer);
    EXPECT_EQ(*tone.find("name")->as_string(), "Warm");
    EXPECT_EQ(*tone.find("sourceMetaId")->as_string(), "m-1");
    std::string expected;
    // Comparing with the serialised stored tone covers the whole answer, including the generated
    // id, which the test does not know beforehand.
    library::serialize_user_tone(library->current_status()->tones.front(), expected);
    EXPECT_EQ(answer, shell::CommandResult(expected));
    EXPECT_EQ(call("library_status"), shell::CommandResult(status_json()));
}

// One long sequence in which the steps build on each other: the duplicate made early on is the
// uncategorised tone found later, and the category created midway is assigned, searched for and
// finally deleted. Moving a step changes what the later ones should find.
TEST_F(LibraryCommands, EachCommandAnswersItsResult) {
    const std::string id = save("Warm");
    EXPECT_EQ(call("library_rename_tone", R"({"id":")" + id + R"(","name":"Hot"})"),
              shell::CommandResult("null"));
    EXPECT_EQ(library->current_status()->tones.front().name, "Hot");
    // An unknown id is not an error here; the command answers null just as it does after a change.
    EXPECT_EQ(call("library_update_tone", R"({"id":"nope","name":"x","payload":)" + tone_json() + "}"),
              shell::CommandResult("null"));
    EXPECT_EQ(parsed(call("library_duplicate_tones", R"({"ids":[")" + id + R"("]})")).as_array()->size(), 1u);
    EXPECT_EQ(call("library_set_favorited", R"({"ids":[")" + id + R"("],"favorited":true})"),
              shell::CommandResult("null"));
    const json::Value category =
        parsed(call("library_create_category", R"({"name":"","iconName":"star","colorKey":"red"})"));
    EXPECT_EQ(*category.find("name")->as_string(), "");
    const std::string category_id = *category.find("id")->as_string();
    // Only the original is named, so from here on one tone is in the category and its copy is in
    // none.
    EXPECT_EQ(
        call("library_assign_category", R"({"ids":[")" + id + R"("],"categoryId":")" + category_id + "\"}"),
        shell::CommandResult("null"));
    EXPECT_EQ(parsed(call("library_tones_matching",
                          R"({"filter":{"kind":"category","id":")" + category_id + "\"}}"))
                  .as_array()
                  ->size(),
              1u);
    EXPECT_EQ(
        parsed(call("library_tones_matching", R"({"filter":{"kind":"uncategorized"}})")).as_array()->size(),
        1u)
        << "the copy has no category";
    // A filter for an unknown category gives an empty list instead of a rejection.
    EXPECT_EQ(call("library_tones_matching", R"({"filter":{"kind":"category","id":"none"}})"),
              shell::CommandResult("[]"));
    // Keys are matched by exact case, so this call counts as having no categoryId, and a call
    // without one takes the tones out of their category.
    EXPECT_EQ(call("library_assign_category", R"({"ids":[")" + id + R"("],"CategoryId":"x"})"),
              shell::CommandResult("null"));
    EXPECT_EQ(library->current_status()->tones.front().category_id, std::nullopt)
        << "a key with other capitals is absent";
    EXPECT_EQ(call("library_set_sort", R"({"sort":"name"})"), shell::CommandResult("null"));
    EXPECT_EQ(library->current_status()->sort, library::LibrarySort::name);
    // The answer is a count, and an empty map gives 0.
    EXPECT_EQ(call("library_backfill_categories", R"({"cloudCategoryNamesByToneId":{}})"),
              shell::CommandResult("0"));
    // An empty id list is a valid request and is answered like any other.
    EXPECT_EQ(call("library_delete_tones", R"({"ids":[]})"), shell::CommandResult("null"));
    EXPECT_EQ(call("library_delete_category", R"({"id":")" + category_id + "\"}"),
              shell::CommandResult("null"));
    EXPECT_EQ(call("library_seed_default_categories"), shell::CommandResult("null"));
    EXPECT_FALSE(library->current_status()->categories.empty());
}

TEST_F(LibraryCommands, SeedingOnRequestBringsBackTheDeletedDefaults) {
    ASSERT_TRUE(library->seed_default_categories().has_value());  // as at start-up
    // Holds the status from before the first deletion. The loop walks its categories while
    // delete_category runs, so it relies on that snapshot staying as it was.
    const auto seeded = library->current_status();
    for (const auto& category : seeded->categories) {
        ASSERT_TRUE(library->delete_category(category.id).has_value());
    }
    EXPECT_EQ(call("library_seed_default_categories"), shell::CommandResult("null"));
    // The defaults had been seeded once and then deleted, and an explicit request still brings
    // back all seven.
    EXPECT_EQ(library->current_status()->categories.size(), 7u);
}

TEST_F(LibraryCommands, AddRecentPutsTheToneInTheRecents) {
    // The unknown key `extra` is ignored, and a null cloudToneId is stored as no id at all.
    EXPECT_EQ(call("library_add_recent", R"({"tone":{"name":"Played","payload":)" + tone_json() +
                                             R"(,"cloudToneId":null,"extra":1}})"),
              shell::CommandResult("null"));
    const auto recents = library->current_status()->recents;
    ASSERT_EQ(recents.size(), 1u);
    EXPECT_EQ(recents[0].name, "Played");
    EXPECT_EQ(recents[0].cloud_tone_id, std::nullopt);
    EXPECT_EQ(store->save_calls, 0u) << "recents are never saved";
}

TEST_F(LibraryCommands, OverAFailingStoreEveryChangeRejectsWithTheStoresText) {
    // Saved while the store still works, so that the commands below have a real tone to name.
    const std::string id = save("Warm");
    const std::string failure = "Permission denied (os error 13)";
    store->failure = failure;
    const std::string payload = tone_json();
    // Some of these would change nothing, such as deleting an empty list or a category that does
    // not exist. They are rejected with the store's text all the same, so an empty change must not
    // be answered before the store has been tried.
    for (const auto& [command, args] : std::vector<std::pair<std::string, std::string>>{
             {"library_save_tone", R"({"name":"A","payload":)" + payload + R"(,"sourceMetaId":""})"},
             {"library_update_tone", R"({"id":")" + id + R"(","name":"B","payload":)" + payload + "}"},
             {"library_save_cloud_tone",
              R"({"name":"A","payload":)" + payload +
                  R"(,"cloudId":"c","cloudUpdatedAt":5,"cloudCategoryName":"x","isFavorited":true})"},
             {"library_rename_tone", R"({"id":")" + id + R"(","name":"B"})"},
             {"library_delete_tones", R"({"ids":[]})"},
             {"library_duplicate_tones", R"({"ids":[")" + id + R"("]})"},
             {"library_set_favorited", R"({"ids":[],"favorited":true})"},
             {"library_assign_category", R"({"ids":[]})"},
             {"library_set_sort", R"({"sort":"dateAdded"})"},
             {"library_create_category", R"({"name":"n","iconName":"i","colorKey":"c"})"},
             {"library_delete_category", R"({"id":"none"})"},
             {"library_backfill_categories", R"({"cloudCategoryNamesByToneId":{}})"},
         }) {
        EXPECT_EQ(call(command, args), rejected(failure)) << command;
    }
    // A failed save must not leave its change in memory: the one tone from before is still the
    // only one, even after the rejected saves and the duplicate.
    EXPECT_EQ(library->current_status()->tones.size(), 1u) << "the library is as before";
    // Reading the status still works over the failing store, and it carries the failure text as
    // lastError.
    EXPECT_EQ(*parsed(call("library_status")).find("lastError")->as_string(), failure);
}

TEST_F(LibraryCommands, AJobThatThrowsAnswersThePanicText) {
    // Runs one job on the runtime and waits for its result. The handler ignores the exception
    // pointer because a throwing job is expected to come back as an error value. It writes to a
    // local promise by reference, so get() must return before the lambda is left.
    auto outcome = [&](auto operation) {
        std::promise<library::LibraryResult<void>> result;
        boost::asio::co_spawn(runtime.executor(), run_library_job(runtime.blocking(), library, operation),
                              [&](std::exception_ptr, library::LibraryResult<void> value) {
                                  result.set_value(std::move(value));
                              });
        auto future = result.get_future();
        EXPECT_EQ(future.wait_for(testing::kAnswerDeadline), std::future_status::ready);
        return future.get();
    };
    // The return type is spelled out because a body that only throws would be deduced as void.
    const auto with_message = outcome([](library::LibraryController&) -> library::LibraryResult<void> {
        throw std::runtime_error("lock \"poisoned\"");
    });
    ASSERT_FALSE(with_message.has_value());
    // Quotes inside the exception's message appear with a backslash in the text, and the doubled
    // backslashes in the pattern match them. The task number varies, so only its digits are
    // checked.
    EXPECT_THAT(with_message.error(),
                ::testing::MatchesRegex(R"(task [0-9]+ panicked with message "lock \\"poisoned\\"")"));
    // A thrown int has no message to quote, so the text ends after "panicked".
    const auto without =
        outcome([](library::LibraryController&) -> library::LibraryResult<void> { throw 5; });
    ASSERT_FALSE(without.has_value());
    EXPECT_THAT(without.error(), ::testing::MatchesRegex("task [0-9]+ panicked"));
    // Two jobs have thrown while working on this library, and it must still answer afterwards.
    EXPECT_EQ(call("library_status").has_value(), true) << "the application keeps running";
}

}  // namespace
}  // namespace brindmoor::app::commands
