/*
 * Connects the page's update commands to one shared updater and turns its results into JSON text.
 * Failures go back as the updater's own error. The updater's settings are also drawn from the
 * configuration here.
 */
#include "shell/updater_commands.hpp"

#include "json/string_text.hpp"
#include "shell/build_settings.hpp"

namespace brindmoor::shell {
namespace {

// An absent value is written as null instead of being left out, so the page finds the same four
// keys in each answer.
void append_member(std::string& out, std::string_view key, const std::optional<std::string>& value) {
    json::append_json_string(out, key);
    out += ':';
    if (value) json::append_json_string(out, *value);
    else out += "null";
}

std::string update_json(const updater::AvailableUpdate& update) {
    std::string out = "{";
    append_member(out, "version", update.version);
    out += ',';
    append_member(out, "currentVersion", update.current_version);
    out += ',';
    append_member(out, "notes", update.notes);
    out += ',';
    append_member(out, "date", update.date);
    out += '}';
    return out;
}

}  // namespace

updater::UpdaterOptions updater_options(const AppConfig& config, std::filesystem::path program) {
    return updater::UpdaterOptions{
        .endpoint = config.updater.endpoints.empty() ? std::string() : config.updater.endpoints.front(),
        .public_key = config.updater.public_key,
        .current_version = config.version,
        .program = std::move(program),
        .allow_loopback_http = build_settings::test_hooks};
}

void add_updater_commands(CommandRegistry& registry, std::shared_ptr<updater::Updater> updater) {
    // A coroutine lambda reaches its captures through the lambda object, so the registered
    // function must outlive any call still running.
    registry.add("plugin:updater|check", [updater](std::string) -> boost::asio::awaitable<CommandResult> {
        auto found = co_await updater->check();
        if (!found) co_return std::unexpected(found.error());
        // The outer result tells whether the check worked, the inner one whether there is an
        // update; no update is a success answered with null.
        co_return *found ? update_json(**found) : std::string("null");
    });
    registry.add("plugin:updater|download_and_install",
                 [updater](std::string) -> boost::asio::awaitable<CommandResult> {
                     auto installed = co_await updater->download_and_install();
                     if (!installed) co_return std::unexpected(installed.error());
                     co_return std::string("null");
                 });
}

}  // namespace brindmoor::shell
