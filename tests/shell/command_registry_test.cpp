/*
 * Checks how commands are found by name, run with their argument text and answered through a reply
 * handler. Each test registers a handler, dispatches to it and, where work is queued, drives the
 * io_context by hand on its own thread, so the state before and after run() can be compared.
 * Bodies given to add wait for run(); those given to add_started run inside dispatch and either
 * answer there or return a continuation for the io_context.
 */
#include "shell/command_registry.hpp"

#include <gtest/gtest.h>

#include <boost/asio/io_context.hpp>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace brindmoor::shell {
namespace {

namespace asio = boost::asio;

struct RegistryFixture : testing::Test {
    asio::io_context runtime;
    // Declared after the io_context because its initializer takes that context's executor; members
    // are built in this order and destroyed in reverse.
    CommandRegistry registry{runtime.get_executor()};
    std::optional<CommandResult> answer;

    ReplyHandler record() {
        // Captures the fixture, so the handler must not outlive it. A second reply would overwrite
        // the first.
        return [this](CommandResult result) { answer = std::move(result); };
    }
};

TEST_F(RegistryFixture, RunsTheBodyOnTheRuntimeAndAnswersThroughTheReply) {
    std::string seen_args;
    // The arguments are taken by value so the coroutine frame owns them when the body runs, later
    // than the dispatch call.
    registry.add("library_status", [&](std::string args) -> asio::awaitable<CommandResult> {
        seen_args = args;
        co_return std::string(R"({"tones":[]})");
    });

    ASSERT_TRUE(registry.dispatch("library_status", R"({"a":1})", record()));
    EXPECT_FALSE(answer.has_value()) << "the caller must not wait for the body";

    // Returns once no work is left.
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
        // Never reached, but the co_return makes this lambda a coroutine, so the exception is
        // raised when the body runs and not when the handler is called.
        co_return std::string("null");
    });
    ASSERT_TRUE(registry.dispatch("pg_status", "{}", record()));
    runtime.run();
    EXPECT_EQ(answer,
              CommandResult(std::unexpected(std::string("The command pg_status failed unexpectedly."))));
}

TEST_F(RegistryFixture, DeclinesAnUnknownNameWithoutReplying) {
    EXPECT_FALSE(registry.dispatch("no_such_command", "{}", record()));
    // Gives a wrongly queued reply the chance to arrive before the check that there is none.
    runtime.run();
    EXPECT_FALSE(answer.has_value());
    EXPECT_EQ(unknown_command_text("no_such_command"), "Command no_such_command not found");
}

TEST_F(RegistryFixture, ALaterRegistrationReplacesTheHandler) {
    registry.add("ui_log", [](std::string) -> asio::awaitable<CommandResult> { co_return std::string("1"); });
    registry.add("ui_log", [](std::string) -> asio::awaitable<CommandResult> { co_return std::string("2"); });
    EXPECT_TRUE(registry.contains("ui_log"));
    ASSERT_TRUE(registry.dispatch("ui_log", "{}", record()));
    runtime.run();
    // "2" can only come from the second handler.
    EXPECT_EQ(answer, CommandResult(std::string("2")));
}

TEST_F(RegistryFixture, AStartedCommandAnswersBeforeDispatchReturns) {
    std::string seen_args;
    registry.add_started("durud_start_scan", [&](std::string_view args) -> CommandStart {
        seen_args = args;
        return CommandResult(std::string("null"));
    });
    ASSERT_TRUE(registry.dispatch("durud_start_scan", R"({"x":1})", record()));
    // run() is never called in this test, so the answer must have been delivered within dispatch.
    EXPECT_EQ(answer, CommandResult(std::string("null"))) << "answered on the delivering thread";
    EXPECT_EQ(seen_args, R"({"x":1})");
}

TEST_F(RegistryFixture, AStartedCommandHandsItsContinuationToTheRuntime) {
    std::vector<std::string> order;
    registry.add_started("durud_send_tone", [&](std::string_view) -> CommandStart {
        order.push_back("started");
        return CommandContinuation([&]() -> asio::awaitable<CommandResult> {
            order.push_back("continued");
            co_return std::unexpected(std::string("disconnected"));
        });
    });
    ASSERT_TRUE(registry.dispatch("durud_send_tone", "{}", record()));
    // Only the first half has run: the continuation waits in the io_context, and no answer exists
    // until it finishes.
    EXPECT_EQ(order, std::vector<std::string>{"started"});
    EXPECT_FALSE(answer.has_value());
    runtime.run();
    EXPECT_EQ(order, (std::vector<std::string>{"started", "continued"}));
    EXPECT_EQ(answer, CommandResult(std::unexpected(std::string("disconnected"))));
}

TEST_F(RegistryFixture, AStartThatThrowsAnswersASentence) {
    registry.add_started("durud_connect",
                         [](std::string_view) -> CommandStart { throw std::runtime_error("boom"); });
    // Still true although the start throws: the name was found, and the failure travels through
    // the reply.
    ASSERT_TRUE(registry.dispatch("durud_connect", "{}", record()));
    EXPECT_EQ(answer,
              CommandResult(std::unexpected(std::string("The command durud_connect failed unexpectedly."))));
}

TEST_F(RegistryFixture, NamesMatchWholeAndByteForByte) {
    registry.add("ui_log",
                 [](std::string) -> asio::awaitable<CommandResult> { co_return std::string("null"); });
    // One letter short, one too long, another case, one letter changed at equal length, and empty.
    for (const char* other : {"ui_lo", "ui_logs", "UI_LOG", "ui_lag", ""}) {
        EXPECT_FALSE(registry.dispatch(other, "{}", record())) << other;
    }
    EXPECT_TRUE(registry.contains("ui_log"));
}

}  // namespace
}  // namespace brindmoor::shell
