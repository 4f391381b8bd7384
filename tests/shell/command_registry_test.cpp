#include "shell/command_registry.hpp"

#include <gtest/gtest.h>

#include <boost/asio/io_context.hpp>
#include <optional>
#include <stdexcept>
#include <string>

namespace brindmoor::shell {
namespace {

namespace asio = boost::asio;

struct RegistryFixture : testing::Test {
    asio::io_context runtime;
    CommandRegistry registry{runtime.get_executor()};
    std::optional<CommandResult> answer;

    ReplyHandler record() {
        return [this](CommandResult result) { answer = std::move(result); };
    }
};

TEST_F(RegistryFixture, RunsTheBodyOnTheRuntimeAndAnswersThroughTheReply) {
    std::string seen_args;
    registry.add("library_status", [&](std::string args) -> asio::awaitable<CommandResult> {
        seen_args = args;
        co_return std::string(R"({"tones":[]})");
    });

    ASSERT_TRUE(registry.dispatch("library_status", R"({"a":1})", record()));
    EXPECT_FALSE(answer.has_value()) << "the caller must not wait for the body";

    runtime.run();
    EXPECT_EQ(seen_args, R"({"a":1})");
    EXPECT_EQ(answer, CommandResult(R"({"tones":[]})"));
}

TEST_F(RegistryFixture, PassesTheBodysErrorTextUnchanged) {
    registry.add("library_save_tone", [](std::string) -> asio::awaitable<CommandResult> {
        co_return std::unexpected(std::string("Could not save the library."));
    });
    ASSERT_TRUE(registry.dispatch("library_save_tone", "{}", record()));
    runtime.run();
    EXPECT_EQ(answer, CommandResult(std::unexpected(std::string("Could not save the library."))));
}

TEST_F(RegistryFixture, AnswersASentenceWhenTheBodyThrows) {
    registry.add("pg_status", [](std::string) -> asio::awaitable<CommandResult> {
        throw std::runtime_error("boom");
        co_return std::string("null");
    });
    ASSERT_TRUE(registry.dispatch("pg_status", "{}", record()));
    runtime.run();
    EXPECT_EQ(answer,
              CommandResult(std::unexpected(std::string("The command pg_status failed unexpectedly."))));
}

TEST_F(RegistryFixture, DeclinesAnUnknownNameWithoutReplying) {
    EXPECT_FALSE(registry.dispatch("no_such_command", "{}", record()));
    runtime.run();
    EXPECT_FALSE(answer.has_value());
    EXPECT_EQ(unknown_command_text("no_such_command"), "Command no_such_command not found.");
}

TEST_F(RegistryFixture, ALaterRegistrationReplacesTheHandler) {
    registry.add("ui_log", [](std::string) -> asio::awaitable<CommandResult> { co_return std::string("1"); });
    registry.add("ui_log", [](std::string) -> asio::awaitable<CommandResult> { co_return std::string("2"); });
    EXPECT_TRUE(registry.contains("ui_log"));
    ASSERT_TRUE(registry.dispatch("ui_log", "{}", record()));
    runtime.run();
    EXPECT_EQ(answer, CommandResult(std::string("2")));
}

}  // namespace
}  // namespace brindmoor::shell
