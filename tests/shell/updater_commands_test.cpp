/*
 * Runs the update check command against a canned HTTP answer and compares what the page would
 * receive, then checks the options built from the configuration. A case's manifest goes into a
 * ManifestChannel, through the Updater and the registered command, and comes back through the
 * dispatch callback.
 */
#include "shell/updater_commands.hpp"

#include "shell/build_settings.hpp"

#include <gtest/gtest.h>

#include <boost/asio/io_context.hpp>

namespace brindmoor::shell {
namespace {

namespace asio = boost::asio;

// Answers every request with one manifest.
class ManifestChannel final : public core::HttpExchange {
  public:
    explicit ManifestChannel(std::string manifest) : manifest_(std::move(manifest)) {}
    asio::awaitable<std::expected<core::HttpResponse, std::string>> send(core::HttpRequest) override {
        // The status is 200 for the unreadable case too, so there it is the body that makes the
        // check fail.
        co_return core::HttpResponse{.status = 200, .body = manifest_};
    }

  private:
    std::string manifest_;
};

AppConfig config_for_tests() {
    AppConfig config = build_app_config();
    // A fixed endpoint keeps the expected options independent of the one the build configures.
    config.updater.endpoints = {"https://updates.example.com/releases/latest.json"};
    return config;
}

struct CommandCase {
    const char* name;
    std::string manifest;
    CommandResult answer;
};

class UpdaterCommands : public testing::TestWithParam<CommandCase> {};

TEST_P(UpdaterCommands, CheckAnswersTheUpdateWithoutItsAddress) {
    asio::io_context runtime;
    CommandRegistry registry(runtime.get_executor());
    ManifestChannel channel(GetParam().manifest);
    add_updater_commands(registry, std::make_shared<updater::Updater>(updater_options(config_for_tests(), "/tmp/x"), channel));
    // Stays empty if the callback is not called, so a lost answer fails the comparison.
    std::optional<CommandResult> answer;
    ASSERT_TRUE(registry.dispatch("plugin:updater|check", "{}", [&](CommandResult result) { answer = result; }));
    // Returns once the context has no work left, so the command's coroutine has finished before
    // the answer is compared.
    runtime.run();
    EXPECT_EQ(answer, GetParam().answer);
}

INSTANTIATE_TEST_SUITE_P(
    Answers, UpdaterCommands,
    testing::Values(
        CommandCase{"Later",
                    R"({"version":"1.4.0","notes":"Quieter \"gate\"","date":"2026-12-01","url":"https://cdn.example.com/p","signature":"c2ln"})",
                    R"({"version":"1.4.0","currentVersion":"1.3.1","notes":"Quieter \"gate\"","date":"2026-12-01"})"},
        CommandCase{"WithoutNotes", R"({"version":"1.4.0","url":"https://cdn.example.com/p","signature":"c2ln"})",
                    R"({"version":"1.4.0","currentVersion":"1.3.1","notes":null,"date":null})"},
        CommandCase{"Same", R"({"version":"1.3.1","url":"https://cdn.example.com/p","signature":"c2ln"})", "null"},
        CommandCase{"Unreadable", "<html>", std::unexpected(std::string(updater::kCheckFailed))}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(UpdaterOptions, ComeFromTheConfigurationWithLoopbackHttpOnlyInTestBuilds) {
    const auto options = updater_options(config_for_tests(), "/opt/brindmoor/brindmoor");
    EXPECT_EQ(options.endpoint, "https://updates.example.com/releases/latest.json");
    EXPECT_EQ(options.current_version, "1.3.1");
    EXPECT_EQ(options.program, "/opt/brindmoor/brindmoor");
    EXPECT_EQ(options.allow_loopback_http, build_settings::test_hooks);
}

}  // namespace
}  // namespace brindmoor::shell
